#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

// Screen positions everywhere in input and UI are pixels with the origin at the bottom-left
// corner of the screen and +y up; backends flip the window's y before feeding.

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen during a frame.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // moved since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

// One change of device or virtual state, as fed by a backend, a test or a script.
struct InputEvent {
  enum class Kind {
    Key,            // keyboard key, "mouse N" button, "gamepad X" button: name + down
    MousePosition,  // vector
    MouseDelta,     // vector, added up over the frame
    ScrollDelta,    // vector, added up over the frame
    GamepadAxis,    // name + value in [-1, 1]
    TouchBegin,     // id + vector
    TouchMove,      // id + vector
    TouchEnd,       // id + vector
    TouchCancel,    // id
    VirtualButton,  // name + down
    VirtualAxis,    // name + value
  };

  Kind kind = Kind::Key;
  std::string name;
  int id = 0;
  glm::vec2 vector{0.0f};
  float value = 0.0f;
  bool down = false;

  static InputEvent Key(std::string name, bool down) {
    InputEvent e;
    e.kind = Kind::Key;
    e.name = std::move(name);
    e.down = down;
    return e;
  }
  static InputEvent Vector(Kind kind, glm::vec2 vector, int id = 0) {
    InputEvent e;
    e.kind = kind;
    e.vector = vector;
    e.id = id;
    return e;
  }
  static InputEvent Axis(Kind kind, std::string name, float value) {
    InputEvent e;
    e.kind = kind;
    e.name = std::move(name);
    e.value = value;
    return e;
  }
  static InputEvent VirtualButton(std::string name, bool down) {
    InputEvent e = Key(std::move(name), down);
    e.kind = Kind::VirtualButton;
    return e;
  }
};

}  // namespace engine
