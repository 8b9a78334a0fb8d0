#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box volume: `size` in the object's local space around the centre, turned with the object.
class BoxCollider final : public Collider {
  KOVRAIL_TYPE(BoxCollider)

  const glm::vec3& GetSize() const { return m_size; }
  void SetSize(const glm::vec3& size) {
    m_size = size;
    NoteChange();
  }

 protected:
  ColliderShape ComputeWorldShape() const override;
  glm::vec4 ShapeSettings() const override { return glm::vec4(m_size, 0.0f); }

 private:
  glm::vec3 m_size{1.0f};
};

}  // namespace engine
