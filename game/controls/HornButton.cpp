/*
 * Press and Release store the held state before raising the event, so a listener that reads
 * IsPressed already finds the new value.
 */
#include "game/controls/HornButton.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(HornButton, "HornButton", void)

void HornButton::Reflect(engine::TypeBuilder<HornButton>&) {}

void HornButton::Press() {
  IsPressed = true;
  ButtonStateChanged.Raise(true);
}

void HornButton::Release() {
  IsPressed = false;
  ButtonStateChanged.Raise(false);
}

void HornButton::OnPointerDown(engine::PointerEventData&) { Press(); }

void HornButton::OnPointerUp(engine::PointerEventData&) { Release(); }
