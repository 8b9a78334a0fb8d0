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

// The scenery pieces of one world that have woken, in the order they woke.
struct SceneryPieces {
  explicit SceneryPieces(engine::World&) {}
  std::vector<ObjectEnabler*> pieces;
};

}  // namespace

void ObjectEnabler::Awake() {
  GetGameObject().GetWorld().GetService<SceneryPieces>().pieces.push_back(this);
}

void ObjectEnabler::OnDestroy() {
  if (auto* list = GetGameObject().GetWorld().FindService<SceneryPieces>())
    list->pieces.erase(std::remove(list->pieces.begin(), list->pieces.end(), this),
                       list->pieces.end());
}

std::vector<ObjectEnabler*> ObjectEnabler::ActiveIn(engine::World& world) {
  std::vector<ObjectEnabler*> active;
  for (ObjectEnabler* piece : world.GetService<SceneryPieces>().pieces)
    if (piece->GetGameObject().IsActiveInHierarchy() && !piece->GetGameObject().IsDestroyPending())
      active.push_back(piece);
  return active;
}

void ObjectEnabler::EnableObject() { GetGameObject().SetActive(true); }

void ObjectEnabler::DisableObject() { GetGameObject().SetActive(false); }

}  // namespace Kovrail::Assets::Scripts::World
