#pragma once

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Something attached to a GameObject. Plain components (Transform, colliders, renderers)
// have no callbacks; Behaviour adds the lifecycle.
class Component : public Object {
 public:
  GameObject& GetGameObject() const { return *m_gameObject; }
  Transform& GetTransform() const;
  // The world of the owning object, where its services are found.
  World& GetWorld() const;

  // Lookups on the owning object, for brevity in game code.
  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;

 private:
  GameObject* m_gameObject = nullptr;
  friend class GameObject;
};

}  // namespace engine
