#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Kovrail::World::SceneStreaming {

// A line's scenery split into square tiles of scenes. Configuration only: nothing streams
// the tiles yet.
class ComplexScene : public engine::Asset {
  KOVRAIL_TYPE(ComplexScene)

  // Content paths of the tile scenes, by row and column.
  std::vector<std::vector<std::string>> Tiles;
  // Edge of one tile, metres.
  int TileSize = 300;
};

}  // namespace Kovrail::World::SceneStreaming
