/*
 * Gives a cosmetic item its identity, its unlock check and the default way of placing it on a
 * wagon. Saved records refer to items by Id, which falls back to a drawn hash when no id was
 * authored.
 */
#include "game/customization/ItemInfo.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/rules/EconomyManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Customization::ItemInfo, "Kovrail.Customization.ItemInfo",
                      engine::Asset)

namespace Kovrail::Customization {

namespace {

// FNV-1a: any fixed text hash serves.
std::uint32_t TextHash(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  // Unsigned arithmetic wraps modulo 2^32, and reading each byte as unsigned char keeps values
  // above 127 from being sign-extended into the hash.
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

}  // namespace

void ItemInfo::Reflect(engine::TypeBuilder<ItemInfo>& type) {
  type.Field("Price", &ItemInfo::Price)
      .Field("Name", &ItemInfo::Name)
      .Field("Type", &ItemInfo::Type)
      .Field("HeadWagonObject", &ItemInfo::HeadWagonObject)
      .Field("InterimWagonObject", &ItemInfo::InterimWagonObject)
      .Field("_InternalId", &ItemInfo::_InternalId)
      .Field("RequiredLevel", &ItemInfo::RequiredLevel);
}

std::int32_t ItemInfo::Id() {
  // Zero means no id yet. The result is stored because GetHashCode draws afresh on each call and
  // would not repeat itself.
  if (_InternalId == 0) _InternalId = GetHashCode();
  return _InternalId;
}

bool ItemInfo::IsUnlocked() {
  // A free item answers before Id is called, so no id is drawn for it here.
  return Price == 0 || EconomyManager::CustomizationItemUnlocked(Id());
}

std::int32_t ItemInfo::GetHashCode() const {
  const auto drawn = static_cast<std::uint32_t>(engine::Random::Range(0, 999));
  return static_cast<std::int32_t>(TextHash(Name) ^ static_cast<std::uint32_t>(Type) ^ drawn);
}

engine::GameObject* ItemInfo::SpawnItem(engine::GameObject& parent, bool isHead) {
  const auto* prefab = dynamic_cast<const engine::Prefab*>(GetItemObject(isHead).Get());
  // The cast yields null for an asset of another kind, such as a texture, as well as for a null
  // asset.
  if (!prefab) return nullptr;
  const engine::Transform& at = parent.GetTransform();
  return prefab->Instantiate(parent.GetWorld(), at.GetPosition(), at.GetRotation(), &parent);
}

}  // namespace Kovrail::Customization
