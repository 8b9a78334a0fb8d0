#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"
#include "game/customization/ItemInfo.h"

namespace Kovrail::Customization {

// The items a train model offers for one slot, in the editor's order; the first is the
// model's default.
struct CustomizationItem : engine::Reflected {
  KOVRAIL_TYPE(CustomizationItem)
  ReplacementType Type = ReplacementType::BodySkin;
  std::vector<engine::AssetRef<ItemInfo>> Items;
};

}  // namespace Kovrail::Customization
