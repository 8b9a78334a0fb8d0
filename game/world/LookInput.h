#pragma once

#include <string_view>

#include <glm/vec2.hpp>

namespace Kovrail {

// What turns a look-around view (the cab camera, the driver on foot) in one frame, in degrees
// of yaw (x, positive right) and pitch (y, positive up). Two kinds of input add up:
// - the pointer, only while the look button is held or the pointer is captured for looking
//   (cursor hidden), so that moving it to an on-screen control and clicking never moves the
//   view; one pixel turns Settings::LookSensitivity degrees whatever the frame rate;
// - a rate-style axis pair (on-screen sticks, a gamepad stick) that turns `degreesPerSecond`
//   at full deflection.
// Settings::InvertLook flips the pitch of both.
class LookInput {
 public:
  static constexpr int LookMouseButton = 1;  // the right button

  // The look button is held or the pointer is captured.
  static bool PointerLooks();
  // This frame's pointer turn; zero while the pointer does not look.
  static glm::vec2 PointerTurn();
  static glm::vec2 AxisTurn(std::string_view xAxis, std::string_view yAxis, float degreesPerSecond,
                            float seconds);
};

}  // namespace Kovrail
