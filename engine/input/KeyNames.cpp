/*
 * Defines the canonical spelling of key, button and axis names and the set of key names that count
 * as known. Normalize converts free spelling to that form, IsNormalized tests for it without
 * building a string, and both use the same alias table so that they agree. IsKnown and
 * IsGamepadAxis expect text already in that form.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <utility>

namespace engine {

namespace {

// Held without the "gamepad " prefix, which GamepadButton adds when KnownKeys is built. The array
// size must change along with the list.
constexpr std::array<std::string_view, 15> kGamepadButtons = {"a",
                                                              "b",
                                                              "x",
                                                              "y",
                                                              "back",
                                                              "guide",
                                                              "start",
                                                              "leftstick",
                                                              "rightstick",
                                                              "leftshoulder",
                                                              "rightshoulder",
                                                              "dpup",
                                                              "dpdown",
                                                              "dpleft",
                                                              "dpright"};

// Axis names are not put in KnownKeys, so IsKnown("gamepad leftx") is false; IsGamepadAxis matches
// them without a prefix.
constexpr std::array<std::string_view, 6> kGamepadAxes = {"leftx",  "lefty",       "rightx",
                                                          "righty", "lefttrigger", "righttrigger"};

// Built once on first use, then shared by reference. The transparent comparator lets IsKnown look
// up a string_view without copying it.
const std::set<std::string, std::less<>>& KnownKeys() {
  static const std::set<std::string, std::less<>> keys = [] {
    std::set<std::string, std::less<>> names;
    for (char c = 'a'; c <= 'z'; ++c) names.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
      names.insert(std::string(1, c));
      names.insert(std::string("keypad ") + c);
    }
    for (int f = 1; f <= 12; ++f) names.insert("f" + std::to_string(f));
    for (std::string_view name : {"space",       "return",     "escape",     "tab",
                                  "backspace",   "delete",     "insert",     "home",
                                  "end",         "pageup",     "pagedown",   "up",
                                  "down",        "left",       "right",      "left shift",
                                  "right shift", "left ctrl",  "right ctrl", "left alt",
                                  "right alt",   "left gui",   "right gui",  "capslock",
                                  "printscreen", "scrolllock", "pause",      "keypad enter",
                                  "keypad +",    "keypad -",   "keypad *",   "keypad /",
                                  "keypad .",    "-",          "=",          "[",
                                  "]",           ";",          "'",          ",",
                                  ".",           "/",          "`",          "\\"})
      names.insert(std::string(name));
    // Buttons 0 to 4 are known; MouseButton(7) still returns "mouse 7", but IsKnown rejects it.
    for (int button = 0; button < 5; ++button) names.insert(KeyNames::MouseButton(button));
    for (std::string_view button : kGamepadButtons) names.insert(KeyNames::GamepadButton(button));
    names.insert(std::string(KeyNames::Touch));
    return names;
  }();
  return keys;
}

// Left sides must be lower case, as they are compared after lowering. Right sides must not be
// aliases themselves, since Normalize maps once and IsNormalized would reject the result.
const std::pair<std::string_view, std::string_view> kAliases[] = {
    {"enter", "return"},           {"esc", "escape"},
    {"page up", "pageup"},         {"page down", "pagedown"},
    {"left control", "left ctrl"}, {"right control", "right ctrl"},
};
}  // namespace

// Inner spaces are allowed, as in "left shift", and an empty name passes because Normalize returns
// it unchanged. "esc" fails although it is lower case, because it is an alias.
bool KeyNames::IsNormalized(std::string_view name) {
  // The casts matter: isspace and tolower are undefined for negative char values other than EOF.
  if (!name.empty() && (std::isspace(static_cast<unsigned char>(name.front())) ||
                        std::isspace(static_cast<unsigned char>(name.back()))))
    return false;
  for (char c : name)
    if (std::tolower(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c)) return false;
  for (const auto& alias : kAliases)
    if (name == alias.first) return false;
  return true;
}

// Trimming and lowering must come before the alias lookup: " Page Up " becomes "page up" and then
// "pageup". Aliases match the whole name, so "keypad enter" stays as it is.
std::string KeyNames::Normalize(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
    name.remove_prefix(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
    name.remove_suffix(1);
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [alias, canonical] : kAliases)
    if (lower == alias) return std::string(canonical);
  return lower;
}

bool KeyNames::IsKnown(std::string_view normalized) { return KnownKeys().count(normalized) != 0; }

std::string KeyNames::MouseButton(int button) { return "mouse " + std::to_string(button); }

// Normalizes the button part, so "A" gives "gamepad a", the spelling KnownKeys holds.
std::string KeyNames::GamepadButton(std::string_view sdlName) {
  return "gamepad " + Normalize(sdlName);
}

bool KeyNames::IsGamepadAxis(std::string_view normalized) {
  return std::find(kGamepadAxes.begin(), kGamepadAxes.end(), normalized) != kGamepadAxes.end();
}

}  // namespace engine
