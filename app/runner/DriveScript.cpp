/*
 * Turns the JSON text of a scripted drive into a list of steps, or into one error message. Parse
 * walks the list in order and hands a step's "wait" to ReadWait and its "do" to ReadAction, which
 * fill different fields of the same Step. A failure travels as text: the reader leaves a reason in
 * a string, and Parse puts the step's number in front of it and drops the steps read so far. No
 * state is kept between calls.
 */
#include "app/runner/DriveScript.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Kovrail {

namespace {

using Json = nlohmann::json;
using Step = DriveScript::Step;
using WaitKind = DriveScript::WaitKind;
using ActionKind = DriveScript::ActionKind;

// The type test has to come first, since get<double>() throws on a value that is not a number.
bool IsFiniteNumber(const Json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

// The one key of a single-key object, or an error.
bool SingleKey(const Json& object, std::string_view what, std::string& key, std::string& error) {
  // Two keys are refused just like none: a Step has room for one wait and one action, so
  // {"seconds": 5, "speedAbove": 30} could not be kept whole.
  if (!object.is_object() || object.size() != 1) {
    error = fmt::format("\"{}\" must be an object with one key", what);
    return false;
  }
  key = object.begin().key();
  return true;
}

// Sets step.wait and the field that this kind of wait reads, and leaves the others at their
// defaults. Each false return must leave text in `error`, because Parse looks at that text and not
// at the returned value.
bool ReadWait(const Json& wait, Step& step, std::string& error) {
  std::string key;
  if (!SingleKey(wait, "wait", key, error)) return false;
  const Json& value = wait.begin().value();
  if (key == "seconds" || key == "unscaledSeconds" || key == "speedAbove" || key == "speedBelow") {
    if (!IsFiniteNumber(value) || value.get<double>() < 0.0) {
      error = fmt::format("\"{}\" must be a number not below 0", key);
      return false;
    }
    step.value = value.get<float>();
    step.wait = key == "seconds"           ? WaitKind::Seconds
                : key == "unscaledSeconds" ? WaitKind::UnscaledSeconds
                : key == "speedAbove"      ? WaitKind::SpeedAbove
                                           : WaitKind::SpeedBelow;
    return true;
  }
  if (key == "station") {
    // Only an integer passes, so 2.0 is refused, and 0 is kept out because station number 0 is
    // what "leftStation" waits for. The range is tested on 64 bits before the cast below, which
    // would turn 65538 into 2.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > std::numeric_limits<std::uint16_t>::max()) {
      error = "\"station\" must be a station id from 1 to 65535";
      return false;
    }
    step.wait = WaitKind::Station;
    step.station = static_cast<std::uint16_t>(value.get<std::int64_t>());
    return true;
  }
  if (key == "leftStation") {
    // Compared as JSON values, so 1 and the string "true" are refused along with false.
    if (value != true) {
      error = "\"leftStation\" must be true";
      return false;
    }
    step.wait = WaitKind::LeftStation;
    return true;
  }
  if (key == "doors") {
    // A number or null equals neither string, so no separate type test is needed. Case counts:
    // "open" is refused.
    if (value != "Open" && value != "Closed") {
      error = "\"doors\" must be \"Open\" or \"Closed\"";
      return false;
    }
    step.wait = WaitKind::Doors;
    step.doors = value == "Open" ? DoorState::Open : DoorState::Closed;
    return true;
  }
  if (key == "shown") {
    if (!value.is_string() || value.get<std::string>().empty()) {
      error = "\"shown\" must name a button";
      return false;
    }
    step.wait = WaitKind::Shown;
    step.shown = value.get<std::string>();
    return true;
  }
  error = fmt::format("unknown wait \"{}\"", key);
  return false;
}

// An action without a value is a bare string, looked up in a table; one with a value is a
// single-key object. The forms don't mix: {"doors": true} ends as an unknown action.
bool ReadAction(const Json& action, Step& step, std::string& error) {
  if (action.is_string()) {
    static const std::pair<const char*, ActionKind> kPlain[] = {
        {"doors", ActionKind::Doors},         {"announcer", ActionKind::Announcer},
        {"cabLight", ActionKind::CabLight},   {"headLight", ActionKind::HeadLight},
        {"pultLight", ActionKind::PultLight}, {"camera", ActionKind::Camera},
        {"exitCab", ActionKind::ExitCab},     {"enterCab", ActionKind::EnterCab},
    };
    const auto& name = action.get_ref<const std::string&>();
    for (const auto& [known, kind] : kPlain) {
      if (name == known) {
        step.action = kind;
        return true;
      }
    }
    // These names exist but were given as bare strings, so the message shows the form to use:
    // "horn" gives "horn" needs a value: {"horn": ...}.
    if (name == "controller" || name == "horn" || name == "autopilot" || name == "press")
      error = fmt::format("\"{}\" needs a value: {{\"{}\": ...}}", name, name);
    else
      error = fmt::format("unknown action \"{}\"", name);
    return false;
  }
  std::string key;
  if (!SingleKey(action, "do", key, error)) return false;
  const Json& value = action.begin().value();
  if (key == "controller") {
    // Tested before the value is narrowed to int: 3 and -100 pass, 3.5 and 101 do not.
    if (!value.is_number_integer() || std::abs(value.get<std::int64_t>()) > 100) {
      error = "\"controller\" must be a whole controller position";
      return false;
    }
    step.action = ActionKind::Controller;
    step.controller = static_cast<int>(value.get<std::int64_t>());
    return true;
  }
  if (key == "press") {
    if (!value.is_string() || value.get<std::string>().empty()) {
      error = "\"press\" must name a button";
      return false;
    }
    step.action = ActionKind::Press;
    step.target = value.get<std::string>();
    return true;
  }
  if (key == "horn" || key == "autopilot") {
    if (!value.is_boolean()) {
      error = fmt::format("\"{}\" must be true or false", key);
      return false;
    }
    step.action = key == "horn" ? ActionKind::Horn : ActionKind::Autopilot;
    step.flag = value.get<bool>();
    return true;
  }
  error = fmt::format("unknown action \"{}\"", key);
  return false;
}

}  // namespace

bool DriveScript::Parse(std::string_view text, DriveScript& script, std::string& error) {
  script.Steps.clear();
  // The last argument turns exceptions off, so malformed text comes back as a discarded value
  // instead of throwing.
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "the script is not valid JSON";
    return false;
  }
  if (!document.is_array()) {
    error = "the script must be a JSON list of steps";
    return false;
  }
  for (std::size_t i = 0; i < document.size(); ++i) {
    const Json& entry = document[i];
    const std::size_t number = i + 1;
    std::string reason;
    Step step;
    if (!entry.is_object()) {
      reason = "a step must be an object with \"wait\" and/or \"do\"";
    } else {
      // Unknown keys are refused rather than skipped, so a misspelt "wait" cannot turn a step into
      // one that acts at once.
      for (const auto& item : entry.items()) {
        if (item.key() != "wait" && item.key() != "do") {
          reason = fmt::format("unknown key \"{}\"", item.key());
          break;
        }
      }
      if (reason.empty() && !entry.contains("wait") && !entry.contains("do"))
        reason = "a step needs \"wait\" or \"do\"";
      // The document is const, and its [] may not be used with an absent key, hence contains()
      // first. An action is not read once the wait has failed, so the first reason is the one
      // reported.
      if (reason.empty() && entry.contains("wait")) ReadWait(entry["wait"], step, reason);
      if (reason.empty() && entry.contains("do")) ReadAction(entry["do"], step, reason);
    }
    // All or nothing: a bad third step also drops the two good ones, and the caller sees "step 3:
    // ..." with an empty list.
    if (!reason.empty()) {
      error = fmt::format("step {}: {}", number, reason);
      script.Steps.clear();
      return false;
    }
    script.Steps.push_back(step);
  }
  return true;
}

}  // namespace Kovrail
