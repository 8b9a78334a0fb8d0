#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A ball volume. Under an uneven scale the largest scale factor sizes the radius.
class SphereCollider final : public Collider {
  KOVRAIL_TYPE(SphereCollider)

  float GetRadius() const { return m_radius; }
  void SetRadius(float radius) {
    m_radius = radius;
    NoteChange();
  }

 protected:
  ColliderShape ComputeWorldShape() const override;
  glm::vec4 ShapeSettings() const override { return glm::vec4(m_radius, 0.0f, 0.0f, 0.0f); }

 private:
  float m_radius = 0.5f;  // metres, local
};

}  // namespace engine
