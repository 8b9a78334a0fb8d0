#pragma once

#include "engine/core/Routine.h"
#include "game/systems/ARS_VisualBlock.h"

namespace Kovrail {

// An ARS block whose speed readout and lamps refresh only every `UpdateTime` seconds.
class ARS_SPB_Visual : public ARS_VisualBlock {
  KOVRAIL_TYPE(ARS_SPB_Visual)

  float UpdateTime = 1.0f;  // seconds

  void Start() override;
  // The block refreshes on its own timer, not every physics step.
  void FixedUpdate() override {}

 private:
  engine::Routine UpdateValues();
};

}  // namespace Kovrail
