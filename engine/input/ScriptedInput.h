#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"

namespace engine {

class ReadContext;

// When a scripted action happens: at the start of a frame (frame 1 is the first frame a
// world runs) or on the first frame whose unscaled time has reached a number of seconds.
struct InputTrigger {
  enum class Kind { Frame, Time };
  Kind kind = Kind::Frame;
  std::uint64_t frame = 0;
  double seconds = 0.0;

  static InputTrigger AtFrame(std::uint64_t frame) { return {Kind::Frame, frame, 0.0}; }
  static InputTrigger AtTime(double seconds) { return {Kind::Time, 0, seconds}; }
  bool IsDue(std::uint64_t currentFrame, double unscaledTime) const;
};

// Timed input for tests and headless runs: each action is fed when its trigger comes due,
// so that it is visible during that very frame (a key pressed "at frame 10" reads as
// went-down in frame 10). Actions due in the same frame apply in the order they were added.
//
// The JSON form: {"actions": [
//   {"frame": 10, "key": "w", "down": true},            keys, "mouse 0", "gamepad a"
//   {"time": 1.5, "button": "ReturnCamera", "down": true},  virtual buttons
//   {"frame": 12, "axis": "Horizontal", "value": 0.5},     virtual axes
//   {"frame": 12, "gamepadAxis": "leftx", "value": -1},
//   {"frame": 13, "mousePosition": [640, 360]}, {"frame": 13, "mouseDelta": [4, 0]},
//   {"frame": 14, "touch": 0, "phase": "began", "position": [100, 200]}]}
//   began/moved/ended/canceled
class ScriptedInput {
 public:
  void Add(InputTrigger when, InputEvent event);
  ScriptedInput& PressKey(InputTrigger when, std::string key);
  ScriptedInput& ReleaseKey(InputTrigger when, std::string key);
  ScriptedInput& PressButton(InputTrigger when, std::string virtualButton);
  ScriptedInput& ReleaseButton(InputTrigger when, std::string virtualButton);
  ScriptedInput& SetAxis(InputTrigger when, std::string virtualAxis, float value);
  ScriptedInput& MoveMouse(InputTrigger when, glm::vec2 position);
  ScriptedInput& BeginTouch(InputTrigger when, int fingerId, glm::vec2 position);
  ScriptedInput& MoveTouch(InputTrigger when, int fingerId, glm::vec2 position);
  ScriptedInput& EndTouch(InputTrigger when, int fingerId, glm::vec2 position);

  // Adds the actions of a script; bad entries are reported to the context and skipped.
  void Load(const nlohmann::json& document, ReadContext& context);
  // Reads a script file; false when it cannot be read or is no JSON (reported).
  bool LoadFile(const std::string& path);

  // Removes and returns the actions that are due, in order.
  std::vector<InputEvent> TakeDue(std::uint64_t currentFrame, double unscaledTime);
  std::size_t PendingCount() const { return m_actions.size(); }
  void Clear() { m_actions.clear(); }

 private:
  struct Action {
    InputTrigger when;
    InputEvent event;
  };
  std::vector<Action> m_actions;
};

}  // namespace engine
