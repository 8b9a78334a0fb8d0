#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace Kovrail {

// Turns a double tap on its widget into one press of a named virtual input button, which
// other components poll like any other button.
class DoubleClickHandler : public engine::Behaviour, public engine::IPointerClickHandler {
  KOVRAIL_TYPE(DoubleClickHandler)

  std::string SimulatedKeyCode;
  float ClickThreshold = 1.0f;  // seconds between the two taps, about
  // The virtual button's name when this component registered it, empty otherwise.
  std::string _VirtualButton;
  std::uint8_t _ClickCount = 0;
  float _Time = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  void Unregister();
};

}  // namespace Kovrail
