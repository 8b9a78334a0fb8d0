#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RingQueue.h"

namespace Kovrail {

class PoolObject;

// Reusable copies of one template (the passengers of a line): members are copied once,
// handed out and taken back, and never destroyed by the pool, which only grows. Idle members
// hang under a holder object named "PoolParent" with their behaviours switched off.
class PoolSystem {
 public:
  // Fills the pool with `objCount` hidden copies of `_sample`, made in the template's world.
  PoolSystem(int objCount, engine::GameObject* _sample);
  // Members outliving the pool keep their objects but no longer return anywhere.
  ~PoolSystem();
  PoolSystem(const PoolSystem&) = delete;
  PoolSystem& operator=(const PoolSystem&) = delete;

  // One member, shown; the pool grows by one copy when none is idle. Null only when the
  // pool has no template left to copy.
  engine::GameObject* GetObject();
  // Takes a handed-out member back: under the holder, at the world origin, hidden.
  void ReturnToPool(PoolObject* obj);

  // Members ready to be handed out, first in first out.
  engine::RingQueue<engine::Ref<PoolObject>> pooledObjects;
  engine::Ref<engine::GameObject> sample;
  engine::Ref<engine::Transform> m_PoolParent;
  bool Ready = false;

 private:
  PoolObject* AddObject(engine::GameObject& original);
  // Takes a fresh copy of the sample into the pool, hidden.
  PoolObject* Adopt(engine::GameObject* copy);
  engine::Transform* Holder();

  engine::World* m_world = nullptr;
  // Every member made, so that the pool can let them go when it is destroyed.
  std::vector<engine::Ref<PoolObject>> m_members;
};

}  // namespace Kovrail
