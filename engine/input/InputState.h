#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Time.h"
#include "engine/input/ButtonStates.h"
#include "engine/input/InputTypes.h"

namespace engine {

// The raw state of the devices (keyboard, mouse, gamepad, touch screen) and of the virtual
// buttons, frame by frame. Backends and tests feed it at any time; whatever is fed while
// frame N is current becomes visible in frame N + 1 (a backend that polls its events before
// the clock advances therefore feeds the frame about to start). Latching frame N + 1 makes
// those changes visible: levels (held keys, positions, axes) and the edges of that one frame
// (went down, went up, moved, touch began/ended). A press and release fed for the same
// frame show as both edges with the key not held.
class InputState {
 public:
  explicit InputState(const TimeState& clock) : m_clock(clock) {}
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Feeding, by backends and tests. Key names as in KeyNames; positions in screen pixels
  // (origin bottom-left, +y up). SetMousePosition adds no delta: motion comes with
  // AddMouseDelta (relative mouse mode has deltas without positions).
  void SetKey(std::string_view name, bool down);
  void SetMouseButton(int button, bool down);
  void SetMousePosition(glm::vec2 position);
  void AddMouseDelta(glm::vec2 delta);
  void AddScrollDelta(glm::vec2 delta);
  void SetGamepadButton(std::string_view sdlName, bool down);
  void SetGamepadAxis(std::string_view name, float value);  // clamped to [-1, 1]
  void BeginTouch(int fingerId, glm::vec2 position);
  void MoveTouch(int fingerId, glm::vec2 position);
  void EndTouch(int fingerId, glm::vec2 position);
  void CancelTouch(int fingerId);
  // Queues an event to become visible in the given frame (the feeders above use the next
  // frame). Events fed for a frame that is never latched keep their levels but lose their
  // edges; a touch that begins and ends within one frame shows Began, then Ended a frame
  // later, so taps are never lost.
  void Push(InputEvent event, std::uint64_t visibleFrame);
  void Push(InputEvent event);

  // Makes the events meant for frames up to `frame` visible (once per frame).
  void Latch(std::uint64_t frame);
  std::uint64_t LatchedFrame() const { return m_latchedFrame; }
  // Drops a virtual button's state and its queued presses.
  void ForgetVirtualButton(std::string_view name);

  // The latched frame's state.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool GetVirtualButton(std::string_view name) const { return m_virtual.Held(name); }
  bool GetVirtualButtonDown(std::string_view name) const { return m_virtual.WentDown(name); }
  bool GetVirtualButtonUp(std::string_view name) const { return m_virtual.WentUp(name); }
  // Whether any key, touch or virtual button went down (up) in the latched frame.
  bool AnyWentDown() const {
    return m_touchDown || m_keys.AnyWentDown() || m_virtual.AnyWentDown();
  }
  bool AnyWentUp() const { return m_touchUp || m_keys.AnyWentUp() || m_virtual.AnyWentUp(); }
  glm::vec2 MousePosition() const { return m_mousePosition; }
  glm::vec2 MouseDelta() const { return m_mouseDelta; }
  glm::vec2 ScrollDelta() const { return m_scrollDelta; }
  float GamepadAxis(std::string_view name) const;
  const std::vector<Touch>& Touches() const { return m_touches; }

 private:
  struct Pending {
    InputEvent event;
    std::uint64_t frame;
  };
  struct Finger {
    Touch touch;
    bool begunThisFrame = false;
  };

  std::uint64_t NextFrame() const { return m_clock.frameCount + 1; }
  // Returns false when the event has to wait for the next frame.
  bool Apply(const InputEvent& event, bool fresh);
  bool ApplyTouch(const InputEvent& event, bool fresh);
  Finger* FindFinger(int id);
  void UpdateTouchKey();

  const TimeState& m_clock;
  std::vector<Pending> m_pending;
  std::uint64_t m_latchedFrame = 0;

  ButtonStates m_keys;
  ButtonStates m_virtual;
  glm::vec2 m_mousePosition{0.0f};
  glm::vec2 m_mouseDelta{0.0f};
  glm::vec2 m_scrollDelta{0.0f};
  std::map<std::string, float, std::less<>> m_gamepadAxes;
  std::vector<Finger> m_fingers;
  std::vector<Touch> m_touches;
  bool m_touchHeld = false;
  bool m_touchDown = false;
  bool m_touchUp = false;
};

}  // namespace engine
