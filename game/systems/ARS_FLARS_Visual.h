#pragma once

#include <cstdint>
#include <vector>

#include "game/systems/ARS_VisualBlock.h"

namespace engine {
class Image;
}

namespace Kovrail {

// An ARS block with digital readouts of the current and the next speed code and a speed
// bar that moves in steps of 5 km/h.
class ARS_FLARS_Visual : public ARS_VisualBlock {
  KOVRAIL_TYPE(ARS_FLARS_Visual)

  struct ArsFlarsLamp : ArsLamp {
    KOVRAIL_TYPE(ArsFlarsLamp)
    std::int32_t ArsDigitCode = 0;  // the number shown for the code
  };

  engine::Ref<engine::Image> SpeedometerLine;
  engine::Ref<engine::Text> NextArsCodeText;
  engine::Ref<engine::Text> CurrentArsCodeText;
  // Authored in ascending order of code.
  std::vector<ArsFlarsLamp> ArsFlarsLamps;

  void FixedUpdate() override;
  void UpdateArsCodes(Signalling::ALSCode newCode) override;
};

}  // namespace Kovrail
