#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/Geometry.h"

KOVRAIL_REGISTER_TYPE(engine::BoxCollider, "Engine.BoxCollider", engine::Collider)

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
  type.Field("Size", &BoxCollider::m_size);
}

ColliderShape BoxCollider::GetWorldShape() const {
  const Transform& transform = GetTransform();
  if (m_shapeVersion == transform.GetWorldVersion() && m_shapeSize == m_size &&
      m_shapeCenter == GetCenter())
    return m_shape;
  // A scaled child of a rotated parent would be sheared; like other engines we keep the box
  // a box, sized by the lossy scale along its own axes.
  glm::vec3 halfExtents = glm::abs(m_size * transform.GetLossyScale()) * 0.5f;
  m_shape = ColliderShape::Box(transform.TransformPoint(GetCenter()), transform.GetRotation(),
                               halfExtents);
  m_bounds = geometry::Bounds(m_shape);
  m_shapeSize = m_size;
  m_shapeCenter = GetCenter();
  m_shapeVersion = transform.GetWorldVersion();
  return m_shape;
}

Aabb BoxCollider::GetBounds() const {
  GetWorldShape();  // brings the cached shape and its bounds up to date
  return m_bounds;
}

}  // namespace engine
