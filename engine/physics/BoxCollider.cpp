#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Transform.h"
#include "engine/physics/Geometry.h"

KOVRAIL_REGISTER_TYPE(engine::BoxCollider, "Engine.BoxCollider", engine::Collider)

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
  type.Field("Size", &BoxCollider::m_size);
}

ColliderShape BoxCollider::ComputeWorldShape() const {
  const Transform& transform = GetTransform();
  // A scaled child of a rotated parent would be sheared; like other engines we keep the box
  // a box, sized by the lossy scale along its own axes.
  glm::vec3 halfExtents = glm::abs(m_size * transform.GetLossyScale()) * 0.5f;
  return ColliderShape::Box(transform.TransformPoint(GetCenter()), transform.GetRotation(),
                            halfExtents);
}

}  // namespace engine
