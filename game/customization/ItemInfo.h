#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"
#include "game/core/ICustomizationItem.h"

namespace engine {
class GameObject;
}

namespace Kovrail::Customization {

// One cosmetic item of a train model's catalogue: its price, name, slot and what it places
// on a head (cab) wagon and on an intermediate wagon. A plain item copies an object
// template under the wagon's body.
class ItemInfo : public engine::Asset, public ICustomizationItem {
  KOVRAIL_TYPE(ItemInfo)

  std::int32_t Price = 0;  // 0: free
  // Shown in the editor's list; a text starting with '#' is a localization key.
  std::string Name;
  ReplacementType Type = ReplacementType::BodySkin;
  engine::AssetRef<engine::Asset> HeadWagonObject;
  engine::AssetRef<engine::Asset> InterimWagonObject;
  // The authored identity; 0 when none was authored.
  std::int32_t _InternalId = 0;
  // The player's level the item needs before it can be bought; 0 or 1: any level.
  std::int32_t RequiredLevel = 0;

  // The authored id; without one, the hash drawn once per run (records then do not outlive
  // the run).
  std::int32_t Id();
  bool IsFree() const { return Price == 0; }
  bool IsUnlocked();
  const engine::AssetRef<engine::Asset>& GetItemObject(bool head) const {
    return head ? HeadWagonObject : InterimWagonObject;
  }

  // Name's text hash, the slot and a draw from 0..998, combined.
  virtual std::int32_t GetHashCode() const;
  engine::GameObject* SpawnItem(engine::GameObject& parent, bool isHead) override;
};

}  // namespace Kovrail::Customization
