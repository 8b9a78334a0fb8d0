#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

// The horn button: sounds for as long as it is held.
class HornButton : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
  KOVRAIL_TYPE(HornButton)
  using ButtonStateChangedDelegate = void(bool newValue);

  bool IsPressed = false;
  engine::Event<bool> ButtonStateChanged;

  // Pointer and key presses both come here.
  void Press();
  void Release();

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
};
