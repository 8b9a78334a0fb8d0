/*
 * Converts pointer motion and axis deflection into a turn in degrees, yaw in x and pitch in y.
 * Both apply the invert-look setting last, so it flips pitch alone.
 */
#include "game/world/LookInput.h"

#include "engine/input/Input.h"
#include "game/frontend/Settings.h"

namespace Kovrail {

namespace {

glm::vec2 WithPitchSense(glm::vec2 turn) {
  if (Settings::InvertLook()) turn.y = -turn.y;
  return turn;
}

}  // namespace

bool LookInput::PointerLooks() {
  return engine::Input::IsPointerCaptured() || engine::Input::GetMouseButton(LookMouseButton);
}

glm::vec2 LookInput::PointerTurn() {
  if (!PointerLooks()) return glm::vec2(0.0f);
  // Screen y runs up, so moving the pointer up looks up.
  return WithPitchSense(engine::Input::MouseDelta() * Settings::LookSensitivity());
}

glm::vec2 LookInput::AxisTurn(std::string_view xAxis, std::string_view yAxis,
                              float degreesPerSecond, float seconds) {
  const glm::vec2 deflection(engine::Input::GetAxis(xAxis), engine::Input::GetAxis(yAxis));
  return WithPitchSense(deflection * (degreesPerSecond * seconds));
}

}  // namespace Kovrail
