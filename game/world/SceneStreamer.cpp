/*
 * Registers the streaming settings under their full type name and binds three fields to the names
 * that authored data uses; no tile is loaded or moved here.
 */
#include "game/world/SceneStreamer.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::World::SceneStreaming::SceneStreamer,
                      "Kovrail.World.SceneStreaming.SceneStreamer", void)

namespace Kovrail::World::SceneStreaming {

void SceneStreamer::Reflect(engine::TypeBuilder<SceneStreamer>& type) {
  type.Field("complexScene", &SceneStreamer::complexScene);
  type.Field("playerTransform", &SceneStreamer::playerTransform);
  type.Field("preloadDistance", &SceneStreamer::preloadDistance);
}

}  // namespace Kovrail::World::SceneStreaming
