#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "game/systems/Controller_Visual.h"

namespace Kovrail {

// The 81-717's rotary controller handle: one angle and one click per position, -3 to +3.
class Controller_717 : public Controller_Visual {
  KOVRAIL_TYPE(Controller_717)

  // The lowest position; the arrays are indexed by position minus this.
  static constexpr int FirstPosition = -3;

  // Lever angles about its X axis, degrees.
  std::vector<float> _Rotations;
  std::vector<engine::AssetRef<engine::AudioClip>> _Sounds;

  void OnPositionChanged(int oldPosition, int newPosition) override;
};

}  // namespace Kovrail
