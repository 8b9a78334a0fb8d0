#pragma once

#include <string_view>

namespace Kovrail::Interface {

// The named input buttons that drive the on-screen controls from a keyboard or a gamepad
// (content/input/Bindings.json binds them). A press of one acts as a click on its control.
class ControlInput {
 public:
  ControlInput() = delete;

  static constexpr std::string_view ControllerUp = "ControllerUp";      // toward traction
  static constexpr std::string_view ControllerDown = "ControllerDown";  // toward braking
  static constexpr std::string_view Doors = "Doors";
  static constexpr std::string_view Horn = "Horn";  // held
  static constexpr std::string_view Announcer = "Announcer";
  static constexpr std::string_view CabLight = "CabLight";
  static constexpr std::string_view HeadLights = "HeadLights";
  static constexpr std::string_view PultLight = "PultLight";
  static constexpr std::string_view SwitchCamera = "SwitchCamera";
  static constexpr std::string_view ExitTrain = "ExitTrain";  // leaves or enters the cab
  static constexpr std::string_view Pause = "Pause";
  // Hides or shows the on-screen controls (the keys above keep working).
  static constexpr std::string_view ShowControls = "ShowControls";
  // Captures the pointer for looking around (cursor hidden) or releases it; Pause releases it.
  static constexpr std::string_view CaptureLook = "CaptureLook";

  // Edges and level of a named button; a name nothing binds reads as not pressed, quietly,
  // so that worlds without the bindings file (tests, tools) are not warned every frame.
  static bool Down(std::string_view name);
  static bool Up(std::string_view name);
  static bool Held(std::string_view name);
  static bool IsBound(std::string_view name);
};

}  // namespace Kovrail::Interface
