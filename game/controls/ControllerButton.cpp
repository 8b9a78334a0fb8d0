#include "game/controls/ControllerButton.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Time.h"

KOVRAIL_REGISTER_TYPE(Kovrail::ControllerButton, "Kovrail.ControllerButton", void)

namespace Kovrail {

void ControllerButton::Reflect(engine::TypeBuilder<ControllerButton>& type) {
  type.Field("pressMode", &ControllerButton::pressMode)
      .Field("_pressDeltaTime", &ControllerButton::_pressDeltaTime);
}

void ControllerButton::Down() {
  if (pressMode == Interface::PositionChangeMode::Press) _isPressed = true;
}

void ControllerButton::Up() { _isPressed = false; }

void ControllerButton::Click() {
  if (pressMode == Interface::PositionChangeMode::Click) onClick.Raise();
}

void ControllerButton::Update() {
  if (!_isPressed) {
    dt = 0.0f;
    return;
  }
  dt -= engine::Time::DeltaTime();
  // Frame times add up with rounding errors: an interval that is a whole number of frames
  // must not slip to the next frame.
  constexpr float kRoundingSeconds = 1e-4f;
  if (dt <= kRoundingSeconds) {
    dt = _pressDeltaTime;
    onClick.Raise();
  }
}

void ControllerButton::OnPointerDown(engine::PointerEventData&) { Down(); }

void ControllerButton::OnPointerUp(engine::PointerEventData&) { Up(); }

void ControllerButton::OnPointerClick(engine::PointerEventData&) { Click(); }

}  // namespace Kovrail
