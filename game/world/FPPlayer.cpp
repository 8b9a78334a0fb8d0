/*
 * Moves and turns the figure on foot. Pointer turns are applied in Update, walking and axis turns
 * in FixedUpdate, and both kinds of turn add to the same two stored angles. Start has to record
 * the original rotations first, because Turn rebuilds each rotation from them and the angles
 * instead of adding to the current one.
 */
#include "game/world/FPPlayer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtils.h"
#include "engine/render/Camera.h"
#include "game/world/CameraAngles.h"
#include "game/world/LookInput.h"

KOVRAIL_REGISTER_TYPE(Kovrail::FPPlayer, "Kovrail.FPPlayer", void)

namespace Kovrail {

void FPPlayer::Reflect(engine::TypeBuilder<FPPlayer>& type) {
  type.Field("m_PlayerSpeed", &FPPlayer::m_PlayerSpeed)
      .Field("Gravity", &FPPlayer::Gravity)
      .Field("m_CameraSpeed", &FPPlayer::m_CameraSpeed);
}

void FPPlayer::Start() {
  m_PlayerTransform = &GetTransform();
  if (auto* camera = GetGameObject().GetComponentInChildren<engine::Camera>(true))
    m_CameraTransform = &camera->GetTransform();
  m_Controller = GetGameObject().GetComponent<engine::CharacterController>();
  originalRotation = m_PlayerTransform->GetLocalRotation();
  if (m_CameraTransform) originalCamRotation = m_CameraTransform->GetLocalRotation();
}

void FPPlayer::Update() {
  // Pointer motion arrives once per frame, whatever the number of physics steps.
  const glm::vec2 turn = LookInput::PointerTurn();
  if (turn != glm::vec2(0.0f)) Turn(turn);
}

void FPPlayer::FixedUpdate() {
  const float step = engine::Time::DeltaTime();
  // Walking comes first, so it follows the facing left by earlier turns; this step's axis turn
  // counts from the next one.
  Walk(step);
  Turn(LookInput::AxisTurn("PlayerCam X", "PlayerCam Y", m_CameraSpeed, step));
}

void FPPlayer::Walk(float step) {
  engine::CharacterController* controller = m_Controller.Get();
  if (!controller || !m_PlayerTransform) return;
  glm::vec3 direction(engine::Input::GetAxis("Horizontal"), 0.0f,
                      engine::Input::GetAxis("Vertical"));
  // Any deflection walks at full speed.
  const float length = glm::length(direction);
  // The threshold avoids dividing by zero when nothing is pressed. Input (1, 1) becomes about
  // (0.71, 0.71), so a diagonal is no faster than a straight walk.
  direction = length < 0.00001f ? glm::vec3(0.0f) : direction / length;
  direction = m_PlayerTransform->TransformDirection(direction);
  controller->Move({direction.x * m_PlayerSpeed * step,
                    (direction.y * m_PlayerSpeed - Gravity * step) * step,
                    direction.z * m_PlayerSpeed * step});
  IsGrounded = controller->IsGrounded();
}

void FPPlayer::Turn(glm::vec2 degrees) {
  m_CamX += degrees.x;
  m_CamY += degrees.y;
  // A yaw of 365 wraps to 5, so the figure can keep spinning. The clamp matters only after a very
  // large turn: 725 wraps once to 365 and is held at 360.
  m_CamX = std::clamp(WrapAngleOnce(m_CamX), -360.0f, 360.0f);
  // The limited pitch is what gets stored, so pushing on past 80 builds up nothing and turning
  // back takes effect at once.
  m_CamY = std::clamp(WrapAngleOnce(m_CamY), -80.0f, 80.0f);
  // Null until Start has run; a turn before that only adds to the angles.
  if (m_PlayerTransform)
    m_PlayerTransform->SetLocalRotation(
        originalRotation * engine::MathUtils::AngleAxis(m_CamX, glm::vec3(0.0f, 1.0f, 0.0f)));
  // About the left axis, so that a positive pitch looks up.
  if (m_CameraTransform)
    m_CameraTransform->SetLocalRotation(
        originalCamRotation * engine::MathUtils::AngleAxis(m_CamY, glm::vec3(-1.0f, 0.0f, 0.0f)));
}

}  // namespace Kovrail
