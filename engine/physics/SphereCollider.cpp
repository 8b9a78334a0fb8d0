/*
 * Builds a ball's world shape: the centre passes through the full transform, while the radius
 * grows by one factor.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Transform.h"

KOVRAIL_REGISTER_TYPE(engine::SphereCollider, "Engine.SphereCollider", engine::Collider)

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
  type.Field("Radius", &SphereCollider::m_radius);
}

ColliderShape SphereCollider::ComputeWorldShape() const {
  const Transform& transform = GetTransform();
  glm::vec3 scale = glm::abs(transform.GetLossyScale());
  // Scale (1, -3, 2) gives factor 3, so radius 0.5 becomes 1.5.
  float factor = std::max({scale.x, scale.y, scale.z});
  return ColliderShape::Sphere(transform.TransformPoint(GetCenter()), std::abs(m_radius) * factor);
}

}  // namespace engine
