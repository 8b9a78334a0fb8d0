#include "game/core/PoolObject.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/PoolSystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PoolObject, "Kovrail.PoolObject", void)

namespace Kovrail {

// The pool it belongs to is set in code; nothing of it is authored.
void PoolObject::Reflect(engine::TypeBuilder<PoolObject>&) {}

void PoolObject::Initialise(PoolSystem* parent) {
  _poolParent = parent;
  _AttachedBehaviours.clear();
  for (engine::Behaviour* behaviour :
       GetGameObject().GetComponentsInChildren<engine::Behaviour>(true)) {
    // Its own switch is not part of what it shows and hides.
    if (behaviour != this) _AttachedBehaviours.emplace_back(behaviour);
  }
}

void PoolObject::Show() {
  for (const auto& behaviour : _AttachedBehaviours)
    if (behaviour) behaviour->SetEnabled(true);
}

void PoolObject::Hide() {
  for (const auto& behaviour : _AttachedBehaviours)
    if (behaviour) behaviour->SetEnabled(false);
}

void PoolObject::ReturnObject() {
  Hide();
  if (!_poolParent) {
    engine::Log::Warning("Pool object " + GetGameObject().GetName() + " has no pool to return to");
    return;
  }
  _poolParent->ReturnToPool(this);
}

}  // namespace Kovrail
