#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// A step button of the controller: one step per tap (Click), or a step at the press and
// then one every _pressDeltaTime seconds while held (Press).
class ControllerButton : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler {
  KOVRAIL_TYPE(ControllerButton)

  Interface::PositionChangeMode pressMode = Interface::PositionChangeMode::Click;
  engine::Event<> onClick;
  bool _isPressed = false;
  float _pressDeltaTime = 0.1f;  // seconds between repeats
  float dt = 0.0f;               // seconds left to the next repeat

  // What a pointer does, also used by keys bound to the button.
  void Down();
  void Up();
  void Click();

  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace Kovrail
