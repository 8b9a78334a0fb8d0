#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

class World;

// The input of one world (a per-world service: world.GetService<InputSystem>(); game code
// reads it through the class-level Input). It owns the device state, the bindings of the
// named axes and buttons, the virtual buttons and axes that components register (on-screen
// sticks and buttons) and the scripted input of headless runs.
//
// Frames: BeginFrame() latches the frame that the world's clock has just entered: due
// scripted actions are fed, everything fed for this frame becomes visible, key axes move,
// and FrameLatched is raised (the UI's EventSystem routes pointers from it). The frame loop
// calls it once right after advancing the clock. Any query also latches when the current
// frame has not been latched yet, so a world stepped without it still reads sensible input
// (only the edges of frames nobody looked at are lost).
//
// Names of axes and buttons are case-sensitive ("Mouse X"); key names are not ("Space").
// Asking for a name that has neither a binding nor a registered virtual control gives 0 or
// false and is reported once per name.
class InputSystem {
 public:
  explicit InputSystem(World& world);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The input of World::Current(), for the class-level Input convenience.
  static InputSystem& Current();

  void BeginFrame();
  Event<>& FrameLatched() { return m_frameLatched; }

  // Device feeding (backends, tests).
  InputState& State() { return m_state; }
  ScriptedInput& Script() { return m_script; }

  const InputBindings& GetBindings() const { return m_bindings; }
  void SetBindings(InputBindings bindings);
  // Replace the bindings with a file's (on disk, or under the world's content root, as
  // "input/Bindings.json"); the current ones stay when it cannot be read.
  bool LoadBindingsFile(const std::string& path);
  bool LoadBindingsFromContent(std::string_view contentPath);

  // Named axes: the strongest of the bound devices and the virtual axis of that name.
  float GetAxis(std::string_view name);
  float GetAxisRaw(std::string_view name);
  // Named buttons: held when any bound key or the virtual button of that name is held;
  // down/up in the one frame after the press or release was fed.
  bool GetButton(std::string_view name);
  bool GetButtonDown(std::string_view name);
  bool GetButtonUp(std::string_view name);
  // Whether any button at all went down (up) in this frame: callers that poll many names
  // every frame ask this first, as most frames have no edge.
  bool AnyButtonDown();
  bool AnyButtonUp();

  bool GetKey(std::string_view key);
  bool GetKeyDown(std::string_view key);
  bool GetKeyUp(std::string_view key);
  bool GetMouseButton(int button);
  bool GetMouseButtonDown(int button);
  bool GetMouseButtonUp(int button);
  glm::vec2 MousePosition();
  glm::vec2 MouseDelta();
  glm::vec2 ScrollDelta();
  const std::vector<Touch>& Touches();
  int TouchCount();
  // Index in [0, TouchCount()).
  const Touch& GetTouch(int index);

  // Virtual buttons: registering a name that is registered is reported and ignored (false).
  // Pressing or releasing a name that is not registered is reported once and ignored.
  // A press or release is visible from the next frame, like a key's.
  bool RegisterVirtualButton(std::string_view name);
  bool UnregisterVirtualButton(std::string_view name);
  bool VirtualButtonExists(std::string_view name) const;
  void SetButtonDown(std::string_view name);
  void SetButtonUp(std::string_view name);

  // Virtual axes hold the value last set, visible at once.
  bool RegisterVirtualAxis(std::string_view name);
  bool UnregisterVirtualAxis(std::string_view name);
  bool VirtualAxisExists(std::string_view name) const;
  void SetAxis(std::string_view name, float value);

  // A request to capture the pointer (desktop mouse look: cursor hidden, motion without
  // positions). The desktop backend applies it; headless runs only keep the flag.
  void SetPointerCaptured(bool captured) { m_pointerCaptured = captured; }
  bool IsPointerCaptured() const { return m_pointerCaptured; }

 private:
  void Latch();
  void FeedScripted(InputEvent event, std::uint64_t frame);
  void MoveKeyAxes(float seconds);
  float AxisValue(std::string_view name, bool raw);
  using StateQuery = bool (InputState::*)(std::string_view) const;
  bool ButtonQuery(std::string_view name, StateQuery keyQuery, StateQuery virtualQuery);
  float AnalogValue(const AxisBinding& axis) const;
  bool AnyHeld(const std::vector<std::string>& keys) const;
  void ReportOnce(const std::string& message);

  World& m_world;
  InputState m_state;
  InputBindings m_bindings;
  std::vector<float> m_keyAxisValues;  // per entry of m_bindings.axes
  ScriptedInput m_script;
  std::set<std::string, std::less<>> m_virtualButtons;
  std::map<std::string, float, std::less<>> m_virtualAxes;
  std::set<std::string, std::less<>> m_reported;
  double m_latchedTime = 0.0;
  bool m_pointerCaptured = false;
  Event<> m_frameLatched;
};

}  // namespace engine
