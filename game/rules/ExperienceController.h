#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace Kovrail::UI {

// The level and progress widget of the main menu and the end-of-route window.
class ExperienceController : public engine::Behaviour {
  KOVRAIL_TYPE(ExperienceController)

  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> ExperienceText;
  // Progress through the current level, from 0 to 1 (a bar holds a full value beyond it).
  engine::Ref<engine::Slider> ExperienceSlider;

  // Experience against the current level's target, as "{0}/{1}" and as a fraction.
  void UpdateExperience();
  void UpdateLevel();
};

}  // namespace Kovrail::UI
