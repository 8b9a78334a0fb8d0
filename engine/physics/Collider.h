#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;

// A physics volume on a scene object. It takes part in queries and trigger notifications
// of its world while it is enabled on an active object; its volume follows the object's
// Transform (position, rotation, lossy scale) and it uses the object's layer and tag.
// There are no rigid bodies: nothing pushes colliders apart; only a CharacterController
// moves, when asked to.
//
// While it is registered, its settings are changed through the setters: they and its
// Transform tell the physics what to look at again, so that still colliders cost nothing.
class Collider : public Behaviour, private TransformListener {
  KOVRAIL_TYPE(Collider)

  bool IsTrigger() const { return m_isTrigger; }
  void SetTrigger(bool isTrigger) {
    m_isTrigger = isTrigger;
    NoteChange();
  }
  // Offset of the volume's centre in the object's local space.
  const glm::vec3& GetCenter() const { return m_center; }
  void SetCenter(const glm::vec3& center) {
    m_center = center;
    NoteChange();
  }

  int GetLayer() const;
  const std::string& GetTag() const;
  bool CompareTag(std::string_view tag) const;

  // The volume in world space now. It is kept while the transform and the settings stay as
  // they were (overlap probes and the trigger step ask every collider, and most stand still).
  const ColliderShape& GetWorldShape() const {
    Refresh();
    return m_shape;
  }
  // The world-space box around the volume; queries test it before the exact shape.
  const Aabb& GetBounds() const {
    Refresh();
    return m_bounds;
  }
  // The point of the volume nearest to `point` (the point itself when inside).
  glm::vec3 ClosestPoint(const glm::vec3& point) const;

  // Registered with its world's PhysicsWorld (enabled and active, and watched if it must be).
  bool IsRegistered() const { return m_physics != nullptr; }
  // For a volume that only serves the picture (a light zone, the boxes it lights): it takes
  // no part in the physics while nothing draws its world (World::IsWatched), and its enabled
  // flag stays as it is.
  void SetOnlyWhileWatched(bool onlyWhileWatched);

 protected:
  Collider() = default;
  // The physics it is registered with; null while not registered.
  PhysicsWorld* GetPhysicsWorld() const { return m_physics; }
  // The volume from the transform and the settings as they are now.
  virtual ColliderShape ComputeWorldShape() const = 0;
  // The settings besides the centre that ComputeWorldShape reads (a size, radius, height or
  // direction); the kept volume is stale when they differ from those it was made with.
  virtual glm::vec4 ShapeSettings() const = 0;
  // Every setter of a setting calls it after the change.
  void NoteChange();

 private:
  // Registration follows the enabled state; final so that no subclass can skip it.
  void OnEnable() final;
  void OnDisable() final;
  void OnWorldChanged(const Transform& transform) final;

  // Brings m_shape and m_bounds up to date.
  void Refresh() const;
  // Registers or leaves the physics as the enabled state and the watching say.
  void FollowState();

  bool m_isTrigger = false;
  glm::vec3 m_center{0.0f};

  mutable std::uint64_t m_shapeWorldVersion = 0;  // of the transform; 0 before the first
  mutable glm::vec3 m_shapeCenter{0.0f};
  mutable glm::vec4 m_shapeSettings{0.0f};
  mutable ColliderShape m_shape{};
  mutable glm::mat3 m_axes{1.0f};  // of a box m_shape, worked out once per change
  mutable Aabb m_bounds{};
  // Counts the changes of m_shape, so that the trigger step can tell colliders that moved.
  mutable std::uint64_t m_shapeRevision = 1;
  // The trigger step's view of this collider as of its last evaluation.
  std::uint64_t m_stepRevision = 0;  // 0: not evaluated since it was registered
  bool m_stepTrigger = false;
  // Waiting in the physics' lists: of volumes to bring up to date, of changes for the step.
  bool m_staleQueued = false;
  bool m_pendingQueued = false;

  PhysicsWorld* m_physics = nullptr;
  std::size_t m_registryIndex = 0;
  bool m_enabledInWorld = false;  // between OnEnable and OnDisable
  bool m_onlyWhileWatched = false;
  Subscription m_watching;
  friend class PhysicsWorld;
};

}  // namespace engine
