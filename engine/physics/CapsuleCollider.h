#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule volume: a cylinder with half-sphere ends, `height` end to end, lying along one
// of the object's local axes.
class CapsuleCollider final : public Collider {
  KOVRAIL_TYPE(CapsuleCollider)

  enum class Direction { X = 0, Y = 1, Z = 2 };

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
  Direction GetDirection() const { return m_direction; }
  void SetDirection(Direction direction) {
    m_direction = direction;
    NoteChange();
  }

 protected:
  ColliderShape ComputeWorldShape() const override;
  glm::vec4 ShapeSettings() const override {
    return glm::vec4(m_radius, m_height, static_cast<float>(m_direction), 0.0f);
  }

 private:
  float m_radius = 0.5f;  // metres, local
  float m_height = 2.0f;  // metres, local, including both ends
  Direction m_direction = Direction::Y;
};

}  // namespace engine
