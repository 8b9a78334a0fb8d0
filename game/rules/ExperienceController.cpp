/*
 * Copies the player's progress from EconomyManager into the widget's texts and bar. It subscribes
 * to nothing itself, so the display changes only when its update methods are called, and a part
 * left unassigned is skipped.
 */
#include "game/rules/ExperienceController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/rules/EconomyManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::ExperienceController, "Kovrail.UI.ExperienceController", void)

namespace Kovrail::UI {

void ExperienceController::Reflect(engine::TypeBuilder<ExperienceController>& type) {
  type.Field("LevelText", &ExperienceController::LevelText)
      .Field("ExperienceText", &ExperienceController::ExperienceText)
      .Field("ExperienceSlider", &ExperienceController::ExperienceSlider);
}

void ExperienceController::UpdateExperience() {
  std::int32_t experience = EconomyManager::Experience();
  std::int32_t target = EconomyManager::LevelExperience();
  if (ExperienceText) ExperienceText->SetText(fmt::format("{}/{}", experience, target));
  // The casts avoid integer division: 250 of 1000 gives 0.25 rather than 0. At the last level
  // experience can pass the target, where the text shows the true numbers and the clamp holds the
  // bar at 1.
  if (ExperienceSlider)
    ExperienceSlider->SetValue(
        std::clamp(static_cast<float>(experience) / static_cast<float>(target), 0.0f, 1.0f));
}

void ExperienceController::UpdateLevel() {
  if (LevelText) LevelText->SetText(std::to_string(EconomyManager::Level()));
}

}  // namespace Kovrail::UI
