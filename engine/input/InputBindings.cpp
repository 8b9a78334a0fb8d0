/*
 * Builds sets of axis and button bindings, from JSON or from calls in code, and writes them back
 * as JSON. LoadFile reads the text for Parse, Parse hands the parsed document to FromJson, and
 * ReadList then lets ReadAxis or ReadButton append one binding per accepted entry. Problems go to
 * the ReadContext passed along and reading continues with the next entry, so a result can be
 * partial. Key names are normalized by ReadKeyList, Keys, Analog and AddButton, while axis and
 * button names keep their spelling.
 */
#include "engine/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/input/KeyNames.h"

namespace engine {

namespace {

// ReadAxis accepts a source only when its normalized form is in this list.
// InputSystem::AnalogValue compares against the same spellings, so a new mouse or touch source
// needs a branch there as well as an entry and a larger array size here.
constexpr std::array<std::string_view, 11> kAnalogSources = {"mouse x",
                                                             "mouse y",
                                                             "mouse wheel",
                                                             "touch x",
                                                             "touch y",
                                                             "gamepad leftx",
                                                             "gamepad lefty",
                                                             "gamepad rightx",
                                                             "gamepad righty",
                                                             "gamepad lefttrigger",
                                                             "gamepad righttrigger"};

// A missing key is no error and gives an empty list, so an axis may have keys on one side only.
// Bad elements are reported one by one and the rest are kept: in ["a", 5, "left"] only the element
// at index 1 is rejected for its type.
std::vector<std::string> ReadKeyList(const nlohmann::json& entry, const char* key,
                                     ReadContext& context) {
  std::vector<std::string> names;
  auto it = entry.find(key);
  if (it == entry.end()) return names;
  ReadContext::Scope scope(context, key);
  if (!it->is_array()) {
    context.Error("expected an array of key names, found " + JsonKindName(*it));
    return names;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    ReadContext::Scope item(context, i);
    const nlohmann::json& value = (*it)[i];
    if (!value.is_string()) {
      context.Error("expected a key name, found " + JsonKindName(value));
      continue;
    }
    std::string name = KeyNames::Normalize(value.get<std::string>());
    if (!KeyNames::IsKnown(name)) {
      // Quotes the name as written in the document, not its normalized form, so it can be found
      // there.
      context.Error("unknown key name \"" + value.get<std::string>() + "\"");
      continue;
    }
    names.push_back(std::move(name));
  }
  return names;
}

// Leaves the value untouched when the key is absent, so whatever the caller put there beforehand
// is the default. T follows from the field passed in, which picks the float or the bool codec.
template <class T>
void ReadOptional(const nlohmann::json& entry, const char* key, T& value, ReadContext& context) {
  auto it = entry.find(key);
  if (it == entry.end()) return;
  ReadContext::Scope scope(context, key);
  FieldCodec<T>::Read(*it, value, context);
}

// Checks for presence, type and emptiness together, since without a usable name no query could
// find the entry. The name is not normalized because lookups compare it exactly.
bool ReadName(const nlohmann::json& entry, std::string& name, ReadContext& context) {
  auto it = entry.find("name");
  if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
    context.Error("entry without a \"name\"");
    return false;
  }
  name = it->get<std::string>();
  return true;
}

void ReadAxis(const nlohmann::json& entry, InputBindings& out, ReadContext& context) {
  if (!entry.is_object()) return context.Error("expected an axis object");
  AxisBinding axis;
  if (!ReadName(entry, axis.name, context)) return;
  if (auto source = entry.find("source"); source != entry.end()) {
    ReadContext::Scope scope(context, "source");
    std::string name = source->is_string() ? KeyNames::Normalize(source->get<std::string>()) : "";
    // A source that is not a string ends up here too, and dump() can print any JSON kind in the
    // message.
    if (!AxisBinding::IsAnalogSource(name))
      return context.Error("unknown analog source " + source->dump());
    if (entry.contains("positive") || entry.contains("negative"))
      return context.Error("an axis has either a \"source\" or keys, not both");
    // Replaces the whole binding, so this must come before the optional fields are read. A
    // "gamepad leftx" entry that sets only "dead" to 0.1 then keeps the sensitivity of 1 from
    // Analog, not the struct's 3.
    axis = AxisBinding::Analog(axis.name, name);
  } else {
    axis.negative = ReadKeyList(entry, "negative", context);
    axis.positive = ReadKeyList(entry, "positive", context);
  }
  ReadOptional(entry, "sensitivity", axis.sensitivity, context);
  ReadOptional(entry, "gravity", axis.gravity, context);
  ReadOptional(entry, "dead", axis.dead, context);
  ReadOptional(entry, "snap", axis.snap, context);
  ReadOptional(entry, "invert", axis.invert, context);
  out.axes.push_back(std::move(axis));
}

void ReadButton(const nlohmann::json& entry, InputBindings& out, ReadContext& context) {
  if (!entry.is_object()) return context.Error("expected a button object");
  ButtonBinding button;
  if (!ReadName(entry, button.name, context)) return;
  // A button whose keys are all missing or rejected is still added. Its name then counts as set
  // up, and queries for it give false without a warning.
  button.keys = ReadKeyList(entry, "keys", context);
  out.buttons.push_back(std::move(button));
}

// The reader appends to the result itself and returns early on a bad entry, so one failure does
// not stop the loop. A document without this list is accepted and simply adds nothing.
template <class ReadEntry>
void ReadList(const nlohmann::json& document, const char* key, InputBindings& out,
              ReadContext& context, ReadEntry readEntry) {
  auto it = document.find(key);
  if (it == document.end()) return;
  ReadContext::Scope scope(context, key);
  if (!it->is_array()) return context.Error("expected an array, found " + JsonKindName(*it));
  for (std::size_t i = 0; i < it->size(); ++i) {
    ReadContext::Scope item(context, i);
    readEntry((*it)[i], out, context);
  }
}

// Takes the list by value so callers can move theirs in. Unlike ReadKeyList it does not check that
// the names are known.
std::vector<std::string> Normalized(std::vector<std::string> names) {
  for (std::string& name : names) name = KeyNames::Normalize(name);
  return names;
}

}  // namespace

AxisBinding AxisBinding::Keys(std::string name, std::vector<std::string> negative,
                              std::vector<std::string> positive) {
  AxisBinding axis;
  axis.name = std::move(name);
  axis.negative = Normalized(std::move(negative));
  axis.positive = Normalized(std::move(positive));
  return axis;
}

// Does not check the source against the known list; ReadAxis does that before calling.
AxisBinding AxisBinding::Analog(std::string name, const std::string& source) {
  AxisBinding axis;
  axis.name = std::move(name);
  axis.source = KeyNames::Normalize(source);
  // rfind with position 0 matches only at the start of the string, so this is a prefix test.
  // Everything that is not a gamepad source counts as a pointer, including the wheel.
  bool pointer = axis.source.rfind("gamepad", 0) != 0;
  // Pointer sources report pixels per frame, so 20 pixels of motion become 2.0. A stick is already
  // within -1 to 1 and is passed on at full scale, but needs a dead zone for its resting drift.
  axis.sensitivity = pointer ? 0.1f : 1.0f;
  axis.dead = pointer ? 0.0f : 0.19f;
  axis.gravity = 0.0f;
  axis.snap = false;
  return axis;
}

bool AxisBinding::IsAnalogSource(std::string_view source) {
  for (std::string_view known : kAnalogSources)
    if (known == source) return true;
  return false;
}

InputBindings InputBindings::Defaults() {
  InputBindings bindings;
  AxisBinding leftY = AxisBinding::Analog("Vertical", "gamepad lefty");
  leftY.invert = true;  // SDL's stick y grows downward
  AxisBinding rightY = AxisBinding::Analog("PlayerCam Y", "gamepad righty");
  rightY.invert = true;
  AxisBinding wheel = AxisBinding::Analog("Mouse ScrollWheel", "mouse wheel");
  // Undoes the pixel scaling that Analog gives to mouse sources, so one wheel step reads as 1.0
  // instead of 0.1.
  wheel.sensitivity = 1.0f;
  // "Horizontal" and "Vertical" each appear twice, once for keys and once for a stick. They stay
  // separate entries, and InputSystem::AxisValue picks the stronger one at query time.
  bindings.AddAxis(AxisBinding::Keys("Horizontal", {"a", "left"}, {"d", "right"}))
      .AddAxis(AxisBinding::Analog("Horizontal", "gamepad leftx"))
      .AddAxis(AxisBinding::Keys("Vertical", {"s", "down"}, {"w", "up"}))
      .AddAxis(leftY)
      .AddAxis(AxisBinding::Analog("Mouse X", "mouse x"))
      .AddAxis(AxisBinding::Analog("Mouse Y", "mouse y"))
      .AddAxis(wheel)
      .AddAxis(AxisBinding::Analog("PlayerCam X", "gamepad rightx"))
      .AddAxis(rightY)
      .AddButton("ReturnCamera", {"r", "gamepad rightstick"})
      .AddButton("Submit", {"return", "space", "gamepad a"})
      .AddButton("Cancel", {"escape", "gamepad b", "gamepad back"})
      .AddButton("NavigateUp", {"up", "gamepad dpup"})
      .AddButton("NavigateDown", {"down", "gamepad dpdown"})
      .AddButton("NavigateLeft", {"left", "gamepad dpleft"})
      .AddButton("NavigateRight", {"right", "gamepad dpright"});
  return bindings;
}

// Has no failure result: a document of the wrong kind is reported and gives an empty set. Lists
// that are absent stay empty and are not filled from Defaults.
InputBindings InputBindings::FromJson(const nlohmann::json& document, ReadContext& context) {
  InputBindings bindings;
  if (!document.is_object()) {
    context.Error("expected an object with \"axes\" and \"buttons\", found " +
                  JsonKindName(document));
    return bindings;
  }
  ReadList(document, "axes", bindings, context, ReadAxis);
  ReadList(document, "buttons", bindings, context, ReadButton);
  return bindings;
}

std::optional<InputBindings> InputBindings::LoadFile(const std::string& path) {
  ReadContext context(path);
  // Binary mode passes the bytes to the parser without newline translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    context.Error("cannot open the bindings file");
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), context);
}

std::optional<InputBindings> InputBindings::Parse(std::string_view text, ReadContext& context) {
  nlohmann::json document;
  if (!JsonText::Parse(text, document, context)) return std::nullopt;
  return FromJson(document, context);
}

nlohmann::json InputBindings::ToJson() const {
  // Created as an array explicitly because a default-constructed value is null, which ReadList
  // would reject when a set without axes is read back.
  nlohmann::json axesJson = nlohmann::json::array();
  for (const AxisBinding& axis : axes) {
    nlohmann::json entry = {{"name", axis.name}};
    // Gravity and snap are written for key axes only, as AnalogValue uses neither. Reading an
    // analog entry back takes both from Analog again.
    if (axis.IsAnalog()) {
      entry["source"] = axis.source;
    } else {
      entry["negative"] = axis.negative;
      entry["positive"] = axis.positive;
      entry["gravity"] = axis.gravity;
      entry["snap"] = axis.snap;
    }
    entry["sensitivity"] = axis.sensitivity;
    entry["dead"] = axis.dead;
    entry["invert"] = axis.invert;
    axesJson.push_back(std::move(entry));
  }
  nlohmann::json buttonsJson = nlohmann::json::array();
  for (const ButtonBinding& button : buttons)
    buttonsJson.push_back({{"name", button.name}, {"keys", button.keys}});
  return {{"axes", std::move(axesJson)}, {"buttons", std::move(buttonsJson)}};
}

// Stores the entry as given; key names are normalized earlier, in Keys or Analog. Returning the
// set itself allows the chained calls in Defaults.
InputBindings& InputBindings::AddAxis(AxisBinding axis) {
  axes.push_back(std::move(axis));
  return *this;
}

InputBindings& InputBindings::AddButton(std::string name, std::vector<std::string> keys) {
  buttons.push_back({std::move(name), Normalized(std::move(keys))});
  return *this;
}

}  // namespace engine
