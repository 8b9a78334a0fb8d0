/*
 * Finds cosmetic items by slot and maps slots to the places they are shown at. The item lookups
 * all go through GetItemsOfType, which hands out a pointer into Items, so changing that vector can
 * leave the pointer dangling. The two static mappings are written out separately and must stay the
 * inverse of each other: a new slot has to be added to both.
 */
#include "game/customization/CustomizationData.h"

#include <stdexcept>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Customization::CustomizationData,
                      "Kovrail.Customization.CustomizationData", engine::Asset)

namespace Kovrail::Customization {

void CustomizationData::Reflect(engine::TypeBuilder<CustomizationData>& type) {
  type.Field("Items", &CustomizationData::Items);
}

const std::vector<engine::AssetRef<ItemInfo>>* CustomizationData::GetItemsOfType(
    ReplacementType type) const {
  // Where two entries share a type the first one wins, and the items of the later one are not
  // reached through these lookups.
  for (const auto& entry : Items)
    if (entry.Type == type) return &entry.Items;
  return nullptr;
}

ItemInfo* CustomizationData::GetItemInfo(ReplacementType type, std::size_t index) const {
  const auto* items = GetItemsOfType(type);
  // The null test guards the size test, and an index equal to the size is refused: with three
  // items, 2 is the last valid index.
  return items && index < items->size() ? (*items)[index].Get() : nullptr;
}

ItemInfo* CustomizationData::GetItemInfoByID(ReplacementType type, std::int32_t id) const {
  const auto* items = GetItemsOfType(type);
  if (!items) return nullptr;
  // Ids are compared within one slot only, so items of different slots may share an id. Asking an
  // item without an authored id makes it draw and store one, even from this const method.
  for (const auto& item : *items)
    if (item && item->Id() == id) return item.Get();
  return nullptr;
}

bool CustomizationData::ContainsType(ReplacementType type) const {
  // An entry with an empty item list still counts as contained, because only the entry's presence
  // is tested.
  return GetItemsOfType(type) != nullptr;
}

CustomizationPlace CustomizationData::GetReplacementPlace(ReplacementType type) {
  switch (type) {
    case ReplacementType::BodySkin:
    case ReplacementType::MaskType:
      return CustomizationPlace::Exterior;
    case ReplacementType::InteriorSkin:
    case ReplacementType::Couch:
    case ReplacementType::Handrail:
      return CustomizationPlace::Interior;
    case ReplacementType::CabineSkin:
    case ReplacementType::ARSBlock:
    case ReplacementType::Controller:
    case ReplacementType::Pneumatic:
      return CustomizationPlace::Pult;
  }
  throw std::out_of_range("type: " + std::to_string(static_cast<std::int32_t>(type)) +
                          " is no replacement type");
}

std::vector<ReplacementType> CustomizationData::GetReplacementTypes(CustomizationPlace place) {
  using T = ReplacementType;
  switch (place) {
    case CustomizationPlace::Interior:
      return {T::InteriorSkin, T::Couch, T::Handrail};
    case CustomizationPlace::Exterior:
      return {T::BodySkin, T::MaskType};
    case CustomizationPlace::Pult:
      return {T::ARSBlock, T::CabineSkin, T::Controller, T::Pneumatic};
  }
  throw std::out_of_range("place: " + std::to_string(static_cast<std::int32_t>(place)) +
                          " is no customization place");
}

}  // namespace Kovrail::Customization
