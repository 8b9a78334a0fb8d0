#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Kovrail {

class PoolSystem;

// Marks a member of a PoolSystem and switches its behaviours on and off as it is handed out
// and taken back; the object itself stays active.
class PoolObject : public engine::Behaviour {
  KOVRAIL_TYPE(PoolObject)

  // Captures the behaviours of the member and its children, inactive ones included, once.
  void Initialise(PoolSystem* parent);
  void Show();
  void Hide();
  // Hides the member and gives it back to its pool.
  void ReturnObject();

  PoolSystem* _poolParent = nullptr;
  std::vector<engine::Ref<engine::Behaviour>> _AttachedBehaviours;

 private:
  friend class PoolSystem;
  bool m_inPool = false;
};

}  // namespace Kovrail
