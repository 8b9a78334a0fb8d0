#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ReadContext;

// A named axis driven by keys (a negative and a positive set) or by one analog source.
// Key axes move toward their target at `sensitivity` units per second and fall back to 0 at
// `gravity` units per second; `snap` jumps to 0 first when the opposite direction is
// pressed. Analog values are scaled by `sensitivity`, zeroed below `dead` and negated by
// `invert`.
struct AxisBinding {
  std::string name;
  std::vector<std::string> negative;  // key names
  std::vector<std::string> positive;
  // Empty for a key axis; otherwise one of: "mouse x", "mouse y", "mouse wheel" (pixels or
  // wheel steps per frame), "touch x", "touch y" (the first finger's motion, pixels per
  // frame), "gamepad leftx", "gamepad lefty", "gamepad rightx", "gamepad righty",
  // "gamepad lefttrigger", "gamepad righttrigger" (-1..1).
  std::string source;
  float sensitivity = 3.0f;
  float gravity = 3.0f;
  float dead = 0.001f;
  bool snap = true;
  bool invert = false;

  bool IsAnalog() const { return !source.empty(); }
  static AxisBinding Keys(std::string name, std::vector<std::string> negative,
                          std::vector<std::string> positive);
  // Mouse and touch sources default to sensitivity 0.1, gamepad sources to 1 with dead 0.19.
  static AxisBinding Analog(std::string name, const std::string& source);
  static bool IsAnalogSource(std::string_view source);
};

// A named button held while any of its keys is held.
struct ButtonBinding {
  std::string name;
  std::vector<std::string> keys;
};

// The device bindings of the named axes and buttons. Several entries may share a name; the
// strongest axis value and any held button win. The JSON form:
//   {"axes": [{"name": "Horizontal", "negative": ["a", "left"], "positive": ["d", "right"],
//              "sensitivity": 3, "gravity": 3, "dead": 0.001, "snap": true, "invert": false},
//             {"name": "Mouse X", "source": "mouse x", "sensitivity": 0.1}],
//    "buttons": [{"name": "ReturnCamera", "keys": ["r", "gamepad rightstick"]}]}
struct InputBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;

  // The built-in set: "Horizontal", "Vertical" (WASD, arrows, left stick), "Mouse X",
  // "Mouse Y" (mouse motion), "Mouse ScrollWheel", "PlayerCam X", "PlayerCam Y" (right
  // stick), "ReturnCamera" ("r", right stick press), "Submit", "Cancel" and the UI's
  // "NavigateUp", "NavigateDown", "NavigateLeft", "NavigateRight" (arrows, D-pad).
  static InputBindings Defaults();
  // Bad entries and unknown key names are reported to the context and skipped.
  static InputBindings FromJson(const nlohmann::json& document, ReadContext& context);
  // Nothing when the text is no JSON (reported to the context).
  static std::optional<InputBindings> Parse(std::string_view text, ReadContext& context);
  // Reads a bindings file; nothing when it cannot be read or is no JSON (reported).
  static std::optional<InputBindings> LoadFile(const std::string& path);
  nlohmann::json ToJson() const;

  InputBindings& AddAxis(AxisBinding axis);
  InputBindings& AddButton(std::string name, std::vector<std::string> keys);
};

}  // namespace engine
