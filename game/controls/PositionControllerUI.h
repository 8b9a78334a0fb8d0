#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Scrollbar;
}

namespace Kovrail {

// A scrollbar used as a gauge: its bar grows up to MaxBarSize, then its value swings.
class PositionControllerUI : public engine::Behaviour {
  KOVRAIL_TYPE(PositionControllerUI)

  engine::Ref<engine::Scrollbar> Target;  // the scrollbar on the same object
  float MaxBarSize = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void SetPosition(float value);
};

}  // namespace Kovrail
