#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Moves its object by request, stopped and deflected by the solid colliders around it (the
// walking player). Its volume is an upright capsule (world up, whatever the object's
// rotation), kept `skinWidth` away from what it touches; triggers never block it, but it
// enters and leaves them like any collider. Colliders on its own object and its children
// are ignored.
class CharacterController final : public Collider {
  KOVRAIL_TYPE(CharacterController)

  // Moves by `motion` (metres, world space), sliding along what it hits, and returns
  // where it touched something during this move.
  CollisionFlags Move(const glm::vec3& motion);

  CollisionFlags GetCollisionFlags() const { return m_flags; }
  // The last move touched something below.
  bool IsGrounded() const { return HasFlag(m_flags, CollisionFlags::Below); }

  float GetRadius() const { return m_radius; }
  void SetRadius(float radius) {
    m_radius = radius;
    NoteChange();
  }
  float GetHeight() const { return m_height; }
  void SetHeight(float height) {
    m_height = height;
    NoteChange();
  }
  float GetSkinWidth() const { return m_skinWidth; }
  void SetSkinWidth(float skinWidth) { m_skinWidth = skinWidth; }
  // Steeper ground (degrees from level) cannot be climbed: it pushes back sideways only.
  float GetSlopeLimit() const { return m_slopeLimit; }
  void SetSlopeLimit(float degrees) { m_slopeLimit = degrees; }

 protected:
  ColliderShape ComputeWorldShape() const override;
  glm::vec4 ShapeSettings() const override { return glm::vec4(m_radius, m_height, 0.0f, 0.0f); }

 public:
 private:
  float m_radius = 0.5f;      // metres, local
  float m_height = 2.0f;      // metres, local, end to end
  float m_skinWidth = 0.08f;  // metres
  float m_slopeLimit = 45.0f;
  CollisionFlags m_flags = CollisionFlags::None;
  std::vector<ColliderShape> m_nearby;  // reused by every move
};

}  // namespace engine
