#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"

namespace Kovrail::UI {
class AnimatedButton;
}

namespace Kovrail {

// A line the player can choose in the menu: its scene, the stations a drive may start at
// (in the order the list shows them), its button and whether it takes the M110 only.
struct LineInfo : engine::Reflected {
  KOVRAIL_TYPE(LineInfo)
  std::int32_t SceneIndex = 0;  // build index of the line's scene
  std::vector<std::uint16_t> StartStationIndices;
  engine::Ref<UI::AnimatedButton> LineButton;
  bool OnlyM110Allowed = false;
};

}  // namespace Kovrail
