#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box volume: `size` in the object's local space around the centre, turned with the object.
class BoxCollider final : public Collider {
  KOVRAIL_TYPE(BoxCollider)

  const glm::vec3& GetSize() const { return m_size; }
  void SetSize(const glm::vec3& size) { m_size = size; }

  ColliderShape GetWorldShape() const override;
  Aabb GetBounds() const override;

 private:
  glm::vec3 m_size{1.0f};
  // The last world shape, kept while the transform, size and centre stay as they were
  // (overlap probes ask every collider, and most of them stand still).
  mutable std::uint64_t m_shapeVersion = 0;
  mutable glm::vec3 m_shapeSize{0.0f};
  mutable glm::vec3 m_shapeCenter{0.0f};
  mutable ColliderShape m_shape{};
  mutable Aabb m_bounds{};  // of m_shape
};

}  // namespace engine
