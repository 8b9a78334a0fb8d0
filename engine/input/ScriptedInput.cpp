/*
 * Keeps a list of input events with triggers, filled by chained calls or from JSON, and hands out
 * the ones that have come due. Load walks the "actions" array: ReadTrigger settles when an entry
 * happens, ReadEvent settles what happens, and the entry is added to m_actions only if both
 * succeed. Problems are reported to a ReadContext, and a bad entry does not stop the ones after
 * it. TakeDue moves due events out of the list, so each is delivered once.
 */
#include "engine/input/ScriptedInput.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/input/KeyNames.h"

namespace engine {

namespace {

// Frame times add up in floating point; a trigger at 1.5 s must not wait a frame for 1.4999999.
constexpr double kTimeSlack = 1e-9;

// On false an error has been reported and `when` is unchanged.
bool ReadTrigger(const nlohmann::json& entry, InputTrigger& when, ReadContext& context) {
  bool hasFrame = entry.contains("frame");
  bool hasTime = entry.contains("time");
  // Equal flags mean both keys or neither, so {"frame": 3, "time": 1} is refused just like an
  // entry without a trigger.
  if (hasFrame == hasTime) {
    context.Error("an action needs exactly one of \"frame\" and \"time\"");
    return false;
  }
  if (hasFrame) {
    ReadContext::Scope scope(context, "frame");
    const nlohmann::json& frame = entry["frame"];
    // JSON built in code may hold a plain signed integer, so that is accepted too when it is not
    // negative. -1 and 2.0 are both refused, the latter because it is stored as a float.
    if (!frame.is_number_unsigned() &&
        !(frame.is_number_integer() && frame.get<long long>() >= 0)) {
      context.Error("expected a frame number, found " + JsonKindName(frame));
      return false;
    }
    when = InputTrigger::AtFrame(frame.get<std::uint64_t>());
    return true;
  }
  ReadContext::Scope scope(context, "time");
  const nlohmann::json& time = entry["time"];
  // The kind is tested first because get<double>() throws on a string or an object. Whole numbers
  // pass, so "time": 2 means 2.0 s.
  if (!time.is_number() || time.get<double>() < 0.0) {
    context.Error("expected seconds, found " + JsonKindName(time));
    return false;
  }
  when = InputTrigger::AtTime(time.get<double>());
  return true;
}

template <class T>
bool ReadRequired(const nlohmann::json& entry, const char* key, T& value, ReadContext& context) {
  auto it = entry.find(key);
  if (it == entry.end()) {
    context.Error(std::string("missing \"") + key + "\"");
    return false;
  }
  ReadContext::Scope scope(context, key);
  // A failed read shows only as a longer error list. Comparing with the length before the read,
  // not with zero, keeps errors of earlier entries from failing this one.
  std::size_t errors = context.Errors().size();
  FieldCodec<T>::Read(*it, value, context);
  return context.Errors().size() == errors;
}

// The first kind found decides: an entry with both "key" and "axis" becomes a key event and the
// axis is ignored. `event` is assigned only right before returning true.
bool ReadEvent(const nlohmann::json& entry, InputEvent& event, ReadContext& context) {
  using Kind = InputEvent::Kind;
  if (entry.contains("key") || entry.contains("button")) {
    bool isKey = entry.contains("key");
    std::string name;
    bool down = true;
    // "down" has no default for the script; the initial true is never used, since a missing "down"
    // fails the entry.
    if (!ReadRequired(entry, isKey ? "key" : "button", name, context) ||
        !ReadRequired(entry, "down", down, context))
      return false;
    // Virtual button names are not checked here, only device keys. The normalized form serves the
    // check alone; the event receives the name as written.
    if (isKey && !KeyNames::IsKnown(KeyNames::Normalize(name))) {
      context.Error("unknown key name \"" + name + "\"");
      return false;
    }
    event = isKey ? InputEvent::Key(name, down) : InputEvent::VirtualButton(name, down);
    return true;
  }
  if (entry.contains("axis") || entry.contains("gamepadAxis")) {
    bool isVirtual = entry.contains("axis");
    std::string name;
    float value = 0.0f;
    if (!ReadRequired(entry, isVirtual ? "axis" : "gamepadAxis", name, context) ||
        !ReadRequired(entry, "value", value, context))
      return false;
    if (!isVirtual && !KeyNames::IsGamepadAxis(KeyNames::Normalize(name))) {
      context.Error("unknown gamepad axis \"" + name + "\"");
      return false;
    }
    event = InputEvent::Axis(isVirtual ? Kind::VirtualAxis : Kind::GamepadAxis, name, value);
    return true;
  }
  // The loop returns at the first key present, so an entry with both vectors yields only the mouse
  // position.
  for (auto [key, kind] : {std::pair{"mousePosition", Kind::MousePosition},
                           std::pair{"mouseDelta", Kind::MouseDelta}}) {
    if (!entry.contains(key)) continue;
    glm::vec2 vector{0.0f};
    if (!ReadRequired(entry, key, vector, context)) return false;
    event = InputEvent::Vector(kind, vector);
    return true;
  }
  if (entry.contains("touch")) {
    int id = 0;
    std::string phase;
    glm::vec2 position{0.0f};
    if (!ReadRequired(entry, "touch", id, context) || !ReadRequired(entry, "phase", phase, context))
      return false;
    static const std::pair<const char*, Kind> kPhases[] = {{"began", Kind::TouchBegin},
                                                           {"moved", Kind::TouchMove},
                                                           {"ended", Kind::TouchEnd},
                                                           {"canceled", Kind::TouchCancel}};
    for (auto [name, kind] : kPhases) {
      if (phase != name) continue;
      // A canceled touch needs no position: it is built with (0, 0), and a "position" in the entry
      // is not read.
      if (kind != Kind::TouchCancel && !ReadRequired(entry, "position", position, context))
        return false;
      event = InputEvent::Vector(kind, position, id);
      return true;
    }
    ReadContext::Scope scope(context, "phase");
    context.Error("unknown touch phase \"" + phase + "\"");
    return false;
  }
  context.Error(
      "an action needs one of \"key\", \"button\", \"axis\", \"gamepadAxis\", "
      "\"mousePosition\", \"mouseDelta\" and \"touch\"");
  return false;
}

}  // namespace

// The comparison is <=, so a trigger whose moment was passed over still fires: one for frame 10 is
// due when first asked at frame 12. With the slack, 1.5 s is due at 1.4999999995 s.
bool InputTrigger::IsDue(std::uint64_t currentFrame, double unscaledTime) const {
  return kind == Kind::Frame ? frame <= currentFrame : seconds <= unscaledTime + kTimeSlack;
}

// Appends without sorting by trigger; the order of calls is what TakeDue preserves among events
// due together.
void ScriptedInput::Add(InputTrigger when, InputEvent event) {
  m_actions.push_back({when, std::move(event)});
}

// This and the following builder methods return *this so that steps can be chained. Unlike names
// read from JSON, a key name given here is not checked against KeyNames before it is added.
ScriptedInput& ScriptedInput::PressKey(InputTrigger when, std::string key) {
  Add(when, InputEvent::Key(std::move(key), true));
  return *this;
}

ScriptedInput& ScriptedInput::ReleaseKey(InputTrigger when, std::string key) {
  Add(when, InputEvent::Key(std::move(key), false));
  return *this;
}

ScriptedInput& ScriptedInput::PressButton(InputTrigger when, std::string virtualButton) {
  Add(when, InputEvent::VirtualButton(std::move(virtualButton), true));
  return *this;
}

ScriptedInput& ScriptedInput::ReleaseButton(InputTrigger when, std::string virtualButton) {
  Add(when, InputEvent::VirtualButton(std::move(virtualButton), false));
  return *this;
}

// Sets a virtual axis only; a gamepad axis has to go through Add or the JSON form.
ScriptedInput& ScriptedInput::SetAxis(InputTrigger when, std::string virtualAxis, float value) {
  Add(when, InputEvent::Axis(InputEvent::Kind::VirtualAxis, std::move(virtualAxis), value));
  return *this;
}

ScriptedInput& ScriptedInput::MoveMouse(InputTrigger when, glm::vec2 position) {
  Add(when, InputEvent::Vector(InputEvent::Kind::MousePosition, position));
  return *this;
}

ScriptedInput& ScriptedInput::BeginTouch(InputTrigger when, int fingerId, glm::vec2 position) {
  Add(when, InputEvent::Vector(InputEvent::Kind::TouchBegin, position, fingerId));
  return *this;
}

ScriptedInput& ScriptedInput::MoveTouch(InputTrigger when, int fingerId, glm::vec2 position) {
  Add(when, InputEvent::Vector(InputEvent::Kind::TouchMove, position, fingerId));
  return *this;
}

// There is no builder for a canceled touch; Add takes one made with Kind::TouchCancel, as
// ReadEvent does.
ScriptedInput& ScriptedInput::EndTouch(InputTrigger when, int fingerId, glm::vec2 position) {
  Add(when, InputEvent::Vector(InputEvent::Kind::TouchEnd, position, fingerId));
  return *this;
}

void ScriptedInput::Load(const nlohmann::json& document, ReadContext& context) {
  // The end() used for a non-object is never dereferenced, because the next condition tests
  // is_object() first.
  auto actions = document.is_object() ? document.find("actions") : document.end();
  if (!document.is_object() || actions == document.end() || !actions->is_array()) {
    context.Error("expected an object with an \"actions\" array");
    return;
  }
  ReadContext::Scope scope(context, "actions");
  for (std::size_t i = 0; i < actions->size(); ++i) {
    ReadContext::Scope item(context, i);
    const nlohmann::json& entry = (*actions)[i];
    if (!entry.is_object()) {
      context.Error("expected an action object, found " + JsonKindName(entry));
      continue;
    }
    // Both are fresh for each entry, so nothing carries over from the one before.
    InputTrigger when;
    InputEvent event;
    // After a bad trigger the event is not examined, so such an entry reports only its trigger.
    if (ReadTrigger(entry, when, context) && ReadEvent(entry, event, context))
      Add(when, std::move(event));
  }
}

// True means that the text parsed, not that every entry was accepted: a document without "actions"
// adds nothing, reports an error and still returns true.
bool ScriptedInput::LoadFile(const std::string& path) {
  ReadContext context(path);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    context.Error("cannot open the input script");
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  nlohmann::json document;
  if (!JsonText::Parse(text.str(), document, context)) return false;
  Load(document, context);
  return true;
}

// One pass splits the list into due and later, and both keep their relative order. An action added
// with a later trigger does not hold back the ones behind it.
std::vector<InputEvent> ScriptedInput::TakeDue(std::uint64_t currentFrame, double unscaledTime) {
  std::vector<InputEvent> due;
  std::vector<Action> later;
  for (Action& action : m_actions) {
    if (action.when.IsDue(currentFrame, unscaledTime))
      due.push_back(std::move(action.event));
    else
      later.push_back(std::move(action));
  }
  // The loop has moved the contents out of m_actions, so the old vector must be replaced here or
  // the next call would see moved-from events.
  m_actions = std::move(later);
  return due;
}

}  // namespace engine
