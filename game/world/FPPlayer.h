#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"

namespace Kovrail {

// The driver on foot: walks with "Horizontal"/"Vertical", looks with the pointer (look button
// held) and with "PlayerCam X"/"PlayerCam Y", and falls until the character controller finds
// ground.
class FPPlayer : public engine::Behaviour {
  KOVRAIL_TYPE(FPPlayer)

  float m_PlayerSpeed = 2.0f;  // metres per second
  float Gravity = 20.0f;
  float m_CameraSpeed = 90.0f;  // degrees per second per unit of stick deflection
  bool IsGrounded = false;

  float CamX() const { return m_CamX; }
  float CamY() const { return m_CamY; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Walk(float step);
  // Adds a yaw and pitch in degrees, then turns the figure and its head.
  void Turn(glm::vec2 degrees);

  engine::Transform* m_PlayerTransform = nullptr;
  engine::Transform* m_CameraTransform = nullptr;
  engine::Ref<engine::CharacterController> m_Controller;
  float m_CamX = 0.0f;
  float m_CamY = 0.0f;
  glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat originalCamRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Kovrail
