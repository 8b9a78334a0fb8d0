/*
 * Registers the tiled-scenery asset type and exposes its grid of tile paths and its tile size by
 * name for reflection.
 */
#include "game/world/ComplexScene.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::World::SceneStreaming::ComplexScene,
                      "Kovrail.World.SceneStreaming.ComplexScene", engine::Asset)

namespace Kovrail::World::SceneStreaming {

void ComplexScene::Reflect(engine::TypeBuilder<ComplexScene>& type) {
  type.Field("Tiles", &ComplexScene::Tiles);
  type.Field("TileSize", &ComplexScene::TileSize);
}

}  // namespace Kovrail::World::SceneStreaming
