/*
 * Fills one row with its number out of the penalty limit and an already localized text.
 */
#include "game/rules/MistakeUI.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Text.h"
#include "game/rules/PenaltySystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::MistakeUI, "Kovrail.UI.MistakeUI", void)

namespace Kovrail::UI {

void MistakeUI::Reflect(engine::TypeBuilder<MistakeUI>& type) {
  type.Field("CounterText", &MistakeUI::CounterText).Field("MistakeText", &MistakeUI::MistakeText);
}

void MistakeUI::Create(int count, const std::string& text) {
  // The number is not capped: 2 shows as "2/5", and a sixth penalty would show as "6/5".
  if (CounterText)
    CounterText->SetText(engine::Format("{0}/{1}", count, PenaltySystem::PenaltiesLimit));
  if (MistakeText) MistakeText->SetText(text);
}

}  // namespace Kovrail::UI
