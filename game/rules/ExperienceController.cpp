/*
 * Copies the economy's current numbers into display values, so both methods must be called again
 * after a change. With 250 of 1000 points the text is "250/1000" and the bar 0.25.
 */
#include "game/rules/ExperienceController.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/rules/EconomyManager.h"

namespace Kovrail::UI {

void ExperienceController::UpdateExperience() {
  std::int32_t experience = EconomyManager::Experience();
  std::int32_t target = EconomyManager::LevelExperience();
  ExperienceText = fmt::format("{}/{}", experience, target);
  ExperienceSlider =
      std::clamp(static_cast<float>(experience) / static_cast<float>(target), 0.0f, 1.0f);
}

void ExperienceController::UpdateLevel() { LevelText = std::to_string(EconomyManager::Level()); }

}  // namespace Kovrail::UI
