#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/world/ComplexScene.h"

namespace Kovrail::World::SceneStreaming {

// Which tiled scenery to stream around whom. Configuration only: it acts on nothing.
class SceneStreamer : public engine::Behaviour {
  KOVRAIL_TYPE(SceneStreamer)

  engine::AssetRef<ComplexScene> complexScene;
  engine::Ref<engine::Transform> playerTransform;
  // Metres ahead of the player at which a tile would be loaded.
  float preloadDistance = 300.0f;
};

}  // namespace Kovrail::World::SceneStreaming
