/*
 * Drives a scrollbar in two stages: SetPosition first sizes the bar, and once that has reached
 * MaxBarSize it moves the value instead, until OnEnable empties the bar again.
 */
#include "game/controls/PositionControllerUI.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PositionControllerUI, "Kovrail.PositionControllerUI", void)

namespace Kovrail {

void PositionControllerUI::Reflect(engine::TypeBuilder<PositionControllerUI>& type) {
  type.Field("MaxBarSize", &PositionControllerUI::MaxBarSize);
}

void PositionControllerUI::Awake() { Target = GetGameObject().GetComponent<engine::Scrollbar>(); }

void PositionControllerUI::OnEnable() {
  if (!Target) return;
  Target->SetSize(0.0f);
  Target->SetValue(1.0f);
}

void PositionControllerUI::SetPosition(float value) {
  engine::Scrollbar* bar = Target.Get();
  if (!bar) return;
  const float v = value - 0.3f;
  if (bar->GetSize() < MaxBarSize) {
    // With MaxBarSize 1, an input of 0.8 gives v = 0.5 and size 0.5; 0.3 or less fills the bar.
    bar->SetSize(MaxBarSize * (1.0f - std::clamp(v, 0.0f, 1.0f)));
  } else {
    // Input 0.3 gives value 1, 0.15 gives 0.75, and 0 or less gives 0.5.
    bar->SetValue(v > 0.0f ? 1.0f : 1.0f - 0.5f * std::min(-v / 0.3f, 1.0f));
  }
}

}  // namespace Kovrail
