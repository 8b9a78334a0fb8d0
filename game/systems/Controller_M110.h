#pragma once

#include "game/systems/Controller_Visual.h"

namespace Kovrail {

// The M110's sliding controller lever: slides along its local X axis from the full brake
// position (-10) to full traction (+10). It makes no sound.
class Controller_M110 : public Controller_Visual {
  KOVRAIL_TYPE(Controller_M110)

  // The lever's local X at position +10 and at position -10, metres.
  float _maxForwardDistance = 0.0f;
  float _maxBackwardDistance = 0.0f;

  void OnPositionChanged(int oldPosition, int newPosition) override;
};

}  // namespace Kovrail
