#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;

// A physics volume on a scene object. It takes part in queries and trigger notifications
// of its world while it is enabled on an active object; its volume follows the object's
// Transform (position, rotation, lossy scale) and it uses the object's layer and tag.
// There are no rigid bodies: nothing pushes colliders apart; only a CharacterController
// moves, when asked to.
class Collider : public Behaviour {
  KOVRAIL_TYPE(Collider)

  bool IsTrigger() const { return m_isTrigger; }
  void SetTrigger(bool isTrigger) { m_isTrigger = isTrigger; }
  // Offset of the volume's centre in the object's local space.
  const glm::vec3& GetCenter() const { return m_center; }
  void SetCenter(const glm::vec3& center) { m_center = center; }

  int GetLayer() const;
  const std::string& GetTag() const;
  bool CompareTag(std::string_view tag) const;

  // The volume in world space now.
  virtual ColliderShape GetWorldShape() const = 0;
  // The world-space box around the volume; queries test it before the exact shape.
  virtual Aabb GetBounds() const;
  // The point of the volume nearest to `point` (the point itself when inside).
  glm::vec3 ClosestPoint(const glm::vec3& point) const;

  // Registered with its world's PhysicsWorld (enabled and active).
  bool IsRegistered() const { return m_physics != nullptr; }

 protected:
  Collider() = default;
  // The physics it is registered with; null while not registered.
  PhysicsWorld* GetPhysicsWorld() const { return m_physics; }

 private:
  // Registration follows the enabled state; final so that no subclass can skip it.
  void OnEnable() final;
  void OnDisable() final;

  bool m_isTrigger = false;
  glm::vec3 m_center{0.0f};

  PhysicsWorld* m_physics = nullptr;
  std::size_t m_registryIndex = 0;
  friend class PhysicsWorld;
};

}  // namespace engine
