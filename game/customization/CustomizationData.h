#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"
#include "game/customization/CustomizationItem.h"

namespace Kovrail::Customization {

// A train model's catalogue of cosmetic items, one entry per slot it offers.
class CustomizationData : public engine::Asset {
  KOVRAIL_TYPE(CustomizationData)

  std::vector<CustomizationItem> Items;

  // The first entry's items for the slot; null when the model offers none.
  const std::vector<engine::AssetRef<ItemInfo>>* GetItemsOfType(ReplacementType type) const;
  // Null outside the list.
  ItemInfo* GetItemInfo(ReplacementType type, std::size_t index) const;
  ItemInfo* GetItemInfoByID(ReplacementType type, std::int32_t id) const;
  bool ContainsType(ReplacementType type) const;

  // The place a slot is shown at; std::out_of_range naming "type" for a value outside 0..8.
  static CustomizationPlace GetReplacementPlace(ReplacementType type);
  // A place's slots in the editor's order; std::out_of_range naming "place" outside 0..2.
  static std::vector<ReplacementType> GetReplacementTypes(CustomizationPlace place);
};

}  // namespace Kovrail::Customization
