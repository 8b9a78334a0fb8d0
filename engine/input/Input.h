/*
 * Lets game code read input, and feed it through virtual buttons and axes, without having a world
 * or an input object at hand. The functions are static and the class has no data, so queries,
 * feeds and BeginFrame meet only in the system that System() returns.
 */
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"

namespace engine {

// Declared without their headers because the class only returns references to them. Code that uses
// the result of System(), State() or Script() must include the header that defines the type.
class InputState;
class InputSystem;
class ScriptedInput;

// Class-level access to the current world's input (InputSystem), for game code:
// Input::GetAxis("Mouse X"), Input::GetButtonDown("ReturnCamera"),
// Input::RegisterVirtualButton("Jump"). See InputSystem for the rules.
class Input {
 public:
  // The frame loop calls this once per frame, right after the clock advances.
  static void BeginFrame();

  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 MousePosition();
  static glm::vec2 MouseDelta();
  static glm::vec2 ScrollDelta();
  static int TouchCount();
  static Touch GetTouch(int index);
  // Returns the vector by value, so a loop should fetch it once and not call this again for each
  // element.
  static std::vector<Touch> Touches();

  static bool RegisterVirtualButton(std::string_view name);
  static bool UnregisterVirtualButton(std::string_view name);
  static bool VirtualButtonExists(std::string_view name);
  static void SetButtonDown(std::string_view name);
  static void SetButtonUp(std::string_view name);
  static bool RegisterVirtualAxis(std::string_view name);
  static bool UnregisterVirtualAxis(std::string_view name);
  static bool VirtualAxisExists(std::string_view name);
  static void SetAxis(std::string_view name, float value);
  static void SetPointerCaptured(bool captured);
  static bool IsPointerCaptured();

  // The system is destroyed with its world, so fetch this again after a change of world instead of
  // keeping the reference.
  static InputSystem& System();
  static InputState& State();
  static ScriptedInput& Script();
};

}  // namespace engine
