#pragma once

#include <string>

namespace Kovrail::UI {

// The level and progress widget of the main menu and the end-of-route window. It keeps what
// its level text, experience text and progress bar show; binding these to widgets waits for
// the engine's text and slider widgets.
class ExperienceController {
 public:
  std::string LevelText;
  std::string ExperienceText;
  // Progress through the current level, from 0 to 1 (a bar holds a full value beyond it).
  float ExperienceSlider = 0.0f;

  // Experience against the current level's target, as "{0}/{1}" and as a fraction.
  void UpdateExperience();
  void UpdateLevel();
};

}  // namespace Kovrail::UI
