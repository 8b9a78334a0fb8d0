#pragma once

#include <string>
#include <string_view>

namespace engine {

// The names keys, buttons and analog sources go by in bindings, scripts and GetKey. Keyboard
// keys use SDL's key names in lower case ("w", "space", "left shift", "up", "return",
// "pageup", "keypad 1", "f5"); mouse buttons are "mouse 0" (left), "mouse 1" (right),
// "mouse 2" (middle), ...; gamepad buttons are "gamepad " + SDL's game controller button name
// ("gamepad a", "gamepad start", "gamepad dpup"); "touch" is held while any finger is down.
class KeyNames {
 public:
  // Lower case, outer spaces trimmed, a few common aliases mapped ("enter" → "return",
  // "esc" → "escape", "page up" → "pageup", "left control" → "left ctrl").
  static std::string Normalize(std::string_view name);
  // Whether Normalize would give the name back unchanged (bindings hold such names, and
  // asking for them each frame need not copy them).
  static bool IsNormalized(std::string_view name);
  // Whether a normalized name is one this engine knows (bindings report unknown ones).
  static bool IsKnown(std::string_view normalized);
  static std::string MouseButton(int button);
  static std::string GamepadButton(std::string_view sdlName);
  // SDL game controller axis names: "leftx", "lefty", "rightx", "righty", "lefttrigger",
  // "righttrigger".
  static bool IsGamepadAxis(std::string_view normalized);

  static constexpr std::string_view Touch = "touch";
};

}  // namespace engine
