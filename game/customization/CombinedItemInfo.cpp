/*
 * Spawns the objects of a referenced item under a wagon, then paints the wagon with this item's
 * own texture through RepaintItemInfo's static routine.
 */
#include "game/customization/CombinedItemInfo.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/render/Material.h"
#include "game/customization/RepaintItemInfo.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Customization::CombinedItemInfo,
                      "Kovrail.Customization.CombinedItemInfo", Kovrail::Customization::ItemInfo)

namespace Kovrail::Customization {

void CombinedItemInfo::Reflect(engine::TypeBuilder<CombinedItemInfo>& type) {
  type.Field("_spawnMeshInfo", &CombinedItemInfo::_spawnMeshInfo)
      .Field("ReplacementMaterial", &CombinedItemInfo::ReplacementMaterial);
}

engine::GameObject* CombinedItemInfo::SpawnItem(engine::GameObject& parent, bool isHead) {
  engine::GameObject* created = nullptr;
  // Placing has to come first: Repaint visits the children present at that moment, so objects
  // added afterwards would keep their old texture.
  if (ItemInfo* mesh = _spawnMeshInfo.Get()) created = mesh->SpawnItem(parent, isHead);
  // An item object that is not a texture casts to null, and Repaint then changes nothing.
  RepaintItemInfo::Repaint(
      parent, std::dynamic_pointer_cast<engine::Texture>(GetItemObject(isHead).Shared()),
      ReplacementMaterial.Get());
  return created;
}

}  // namespace Kovrail::Customization
