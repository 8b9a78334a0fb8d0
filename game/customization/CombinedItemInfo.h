#pragma once

#include "game/customization/ItemInfo.h"

namespace engine {
class Material;
}

namespace Kovrail::Customization {

// An item that places another item's objects and then repaints, like RepaintItemInfo, with
// its own texture pair (HeadWagonObject, InterimWagonObject), the new objects included.
class CombinedItemInfo : public ItemInfo {
  KOVRAIL_TYPE(CombinedItemInfo)

  engine::AssetRef<ItemInfo> _spawnMeshInfo;
  engine::AssetRef<engine::Material> ReplacementMaterial;

  // What _spawnMeshInfo created, or null.
  engine::GameObject* SpawnItem(engine::GameObject& parent, bool isHead) override;
};

}  // namespace Kovrail::Customization
