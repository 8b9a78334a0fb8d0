#include "game/core/ObjectEnabler.h"

#include <algorithm>
#include "engine/assets/TypeBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Assets::Scripts::World::ObjectEnabler,
                      "Kovrail.Assets.Scripts.World.ObjectEnabler", void)

namespace Kovrail::Assets::Scripts::World {

void ObjectEnabler::Reflect(engine::TypeBuilder<ObjectEnabler>& type) {
  type.Field("m_ObjectId", &ObjectEnabler::m_ObjectId);
}

namespace {

// The scenery pieces of one world that have woken, in the order they woke, and the list of
// the active ones that ActiveIn fills (with room for all of them).
struct SceneryPieces {
  explicit SceneryPieces(engine::World&) {}
  std::vector<ObjectEnabler*> pieces;
  std::vector<ObjectEnabler*> active;
};

}  // namespace

void ObjectEnabler::Awake() {
  SceneryPieces& list = GetGameObject().GetWorld().GetService<SceneryPieces>();
  list.pieces.push_back(this);
  list.active.reserve(list.pieces.size());
}

void ObjectEnabler::OnDestroy() {
  // Looks the list up without requiring it, since it may not exist; erasing keeps the others in
  // waking order.
  if (auto* list = GetGameObject().GetWorld().FindService<SceneryPieces>())
    list->pieces.erase(std::remove(list->pieces.begin(), list->pieces.end(), this),
                       list->pieces.end());
}

const std::vector<ObjectEnabler*>& ObjectEnabler::ActiveIn(engine::World& world) {
  SceneryPieces& list = world.GetService<SceneryPieces>();
  list.active.clear();
  for (ObjectEnabler* piece : list.pieces)
    if (piece->GetGameObject().IsActiveInHierarchy() && !piece->GetGameObject().IsDestroyPending())
      list.active.push_back(piece);
  return list.active;
}

void ObjectEnabler::EnableObject() { GetGameObject().SetActive(true); }

void ObjectEnabler::DisableObject() { GetGameObject().SetActive(false); }

}  // namespace Kovrail::Assets::Scripts::World
