/*
 * Turns the local radius, height and direction into a world-space capsule, stored as a centre, an
 * axis and half the length between its end spheres.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Transform.h"

KOVRAIL_REGISTER_TYPE(engine::CapsuleCollider, "Engine.CapsuleCollider", engine::Collider)

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
  type.Field("Radius", &CapsuleCollider::m_radius)
      .Field("Height", &CapsuleCollider::m_height)
      .Field("Direction", &CapsuleCollider::m_direction);
}

ColliderShape CapsuleCollider::ComputeWorldShape() const {
  const Transform& transform = GetTransform();
  int along = std::clamp(static_cast<int>(m_direction), 0, 2);
  glm::vec3 scale = glm::abs(transform.GetLossyScale());
  // The larger scale across the axis sets the radius. Along Y with scale (1, 2, 3), radius 0.5 and
  // height 2 become 1.5 and 4, which leaves a half segment of 2 - 1.5 = 0.5.
  float radius = std::abs(m_radius) * std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
  float height = std::abs(m_height) * scale[along];
  glm::vec3 localAxis{0.0f};
  localAxis[along] = 1.0f;
  // A height below the diameter gives a zero half segment, so the capsule becomes a sphere.
  return ColliderShape::Capsule(transform.TransformPoint(GetCenter()),
                                transform.GetRotation() * localAxis,
                                std::max(0.0f, height * 0.5f - radius), radius);
}

}  // namespace engine
