#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/Graphic.h"

namespace Kovrail::UI {

// Flashes a graphic to a colour a number of times (the penalty counter of the driving UI).
class BlinkingGraphic : public engine::Behaviour {
  KOVRAIL_TYPE(BlinkingGraphic)

  engine::Color BlinkColor{1.0f, 0.0f, 0.0f, 1.0f};
  float BlinkTime = 2.0f;  // seconds for all flashes, there and back
  int BlinkCount = 8;      // colour changes; every two make one flash

  void Awake() override;
  void StartBlink();

 private:
  engine::Ref<engine::Graphic> TargetGraphic;
};

}  // namespace Kovrail::UI
