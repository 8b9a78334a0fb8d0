/*
 * Counts clicks on the widget and turns the second of a pair into a down and up of a virtual input
 * button. OnEnable claims the button's name, Update runs the clock that forgets a lone first
 * click, and disabling or destroying gives the name back.
 */
#include "game/controls/DoubleClickHandler.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

KOVRAIL_REGISTER_TYPE(Kovrail::DoubleClickHandler, "Kovrail.DoubleClickHandler", void)

namespace Kovrail {

void DoubleClickHandler::Reflect(engine::TypeBuilder<DoubleClickHandler>& type) {
  type.Field("SimulatedKeyCode", &DoubleClickHandler::SimulatedKeyCode)
      .Field("ClickThreshold", &DoubleClickHandler::ClickThreshold);
}

void DoubleClickHandler::OnEnable() {
  // A name that already exists is used but not claimed: _VirtualButton stays empty, so Unregister
  // leaves it alone.
  if (SimulatedKeyCode.empty() || engine::Input::VirtualButtonExists(SimulatedKeyCode)) return;
  if (engine::Input::RegisterVirtualButton(SimulatedKeyCode)) _VirtualButton = SimulatedKeyCode;
}

void DoubleClickHandler::OnDisable() { Unregister(); }

void DoubleClickHandler::OnDestroy() { Unregister(); }

// Only a button this component registered is taken away: another owner's stays usable.
void DoubleClickHandler::Unregister() {
  if (_VirtualButton.empty()) return;
  engine::Input::UnregisterVirtualButton(_VirtualButton);
  // Clearing the name makes a second call, OnDestroy after OnDisable, do nothing.
  _VirtualButton.clear();
}

void DoubleClickHandler::Update() {
  if (_ClickCount > 0 && _Time < ClickThreshold)
    _Time += engine::Time::DeltaTime();
  else
    _Time = 0.0f;
  if (_Time > ClickThreshold) _ClickCount = 0;
}

void DoubleClickHandler::OnPointerClick(engine::PointerEventData&) {
  // The first click sees 0 and leaves 1; the second sees 1 and goes on.
  if (_ClickCount++ != 1) return;
  if (engine::Input::VirtualButtonExists(SimulatedKeyCode)) {
    engine::Input::SetButtonDown(SimulatedKeyCode);
    engine::Input::SetButtonUp(SimulatedKeyCode);
  }
  _ClickCount = 0;
}

}  // namespace Kovrail
