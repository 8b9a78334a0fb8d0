/*
 * Clicks from other than the left button are dropped first; the rest share Press with code
 * callers, so both meet the same checks.
 */
#include "engine/ui/Button.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/PointerEventData.h"

KOVRAIL_REGISTER_TYPE(engine::Button, "Engine.Button", engine::Selectable)

namespace engine {

void Button::Reflect(TypeBuilder<Button>&) {}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  m_onClick.Raise();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  Press();
}

}  // namespace engine
