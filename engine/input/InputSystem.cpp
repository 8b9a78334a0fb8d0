/*
 * Answers queries about axes, buttons, keys, the pointer and touches for one world. Queries of
 * device state or named controls first go through Latch, which brings scripted input, device state
 * and key axes up to the clock's current frame and does nothing when that frame is already
 * latched. Named values are then combined from the bound devices and the virtual control of the
 * same name. Virtual buttons pass through InputState's queue like keys, while virtual axes are
 * written directly.
 */
#include "engine/input/InputSystem.h"

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/KeyNames.h"
#include "engine/math/MathUtils.h"

namespace engine {

// The device state keeps a reference to the world's clock, so the world must outlive this object.
// Starting m_latchedTime at the current time keeps the first key axis step from covering time
// before construction.
InputSystem::InputSystem(World& world)
    : m_world(world), m_state(world.GetTime()), m_latchedTime(world.GetTime().unscaledTime) {
  SetBindings(InputBindings::Defaults());
}

InputSystem& InputSystem::Current() { return World::Current().GetService<InputSystem>(); }

void InputSystem::BeginFrame() { Latch(); }

void InputSystem::Latch() {
  const TimeState& time = m_world.GetTime();
  // Makes repeated calls within a frame cheap and keeps key axes from moving twice. The latched
  // frame starts at 0, so the first latch happens once the clock reaches frame 1.
  if (time.frameCount <= m_state.LatchedFrame()) return;
  // Scripted events must be pushed before the state latches, or they would miss this frame.
  for (InputEvent& event : m_script.TakeDue(time.frameCount, time.unscaledTime))
    FeedScripted(std::move(event), time.frameCount);
  m_state.Latch(time.frameCount);  // from here on queries see this frame, also re-entrant ones
  // Key axes read held keys, so they move only after the state has latched. The step covers all
  // time since the last latch, so skipped frames are caught up in one move.
  MoveKeyAxes(static_cast<float>(time.unscaledTime - m_latchedTime));
  m_latchedTime = time.unscaledTime;
  // Raised last, so handlers see finished key axes. A handler that queries input calls Latch again
  // and returns at the check at the top.
  m_frameLatched.Raise();
}

// Pushes with the explicit current frame because the one-argument Push aims at the next one, which
// would delay scripted input by a frame. A scripted axis value skips the queue and stays until it
// is set again.
void InputSystem::FeedScripted(InputEvent event, std::uint64_t frame) {
  switch (event.kind) {
    case InputEvent::Kind::VirtualButton:
      if (!VirtualButtonExists(event.name)) {
        ReportOnce("No virtual button named " + event.name + " is registered");
        return;
      }
      m_state.Push(std::move(event), frame);
      return;
    case InputEvent::Kind::VirtualAxis:
      SetAxis(event.name, event.value);
      return;
    default:
      m_state.Push(std::move(event), frame);
  }
}

// Keeps m_keyAxisValues the same length as the axes, which MoveKeyAxes and AxisValue rely on when
// they index both with one counter. All ramps restart from 0, even for keys that are held during
// the change.
void InputSystem::SetBindings(InputBindings bindings) {
  m_bindings = std::move(bindings);
  m_keyAxisValues.assign(m_bindings.axes.size(), 0.0f);
}

bool InputSystem::LoadBindingsFile(const std::string& path) {
  // Loads into a separate object first, so a failed load leaves the current bindings and their
  // ramps alone.
  std::optional<InputBindings> loaded = InputBindings::LoadFile(path);
  if (!loaded) return false;
  SetBindings(std::move(*loaded));
  return true;
}

bool InputSystem::LoadBindingsFromContent(std::string_view contentPath) {
  ReadContext context{std::string(contentPath)};
  std::string text;
  std::string reason;
  if (!m_world.GetService<AssetDatabase>().ReadFile(contentPath, text, reason)) {
    context.Error(reason);
    return false;
  }
  std::optional<InputBindings> loaded = InputBindings::Parse(text, context);
  if (!loaded) return false;
  SetBindings(std::move(*loaded));
  return true;
}

void InputSystem::MoveKeyAxes(float seconds) {
  for (std::size_t i = 0; i < m_bindings.axes.size(); ++i) {
    const AxisBinding& axis = m_bindings.axes[i];
    if (axis.IsAnalog()) continue;
    // Opposite keys held together cancel to 0, and the axis then falls back at its gravity rate.
    float target = (AnyHeld(axis.positive) ? 1.0f : 0.0f) - (AnyHeld(axis.negative) ? 1.0f : 0.0f);
    float& value = m_keyAxisValues[i];
    if (target == 0.0f) {
      value = MathUtils::MoveTowards(value, 0.0f, axis.gravity * seconds);
      continue;
    }
    // The product is negative only when the value and target have opposite signs. At -0.6 with
    // target 1, sensitivity 3 and a 0.1 second step, snapping gives 0 and then 0.3; without it the
    // axis would only reach -0.3.
    if (axis.snap && value * target < 0.0f) value = 0.0f;
    value = MathUtils::MoveTowards(value, target, axis.sensitivity * seconds);
  }
}

bool InputSystem::AnyHeld(const std::vector<std::string>& keys) const {
  for (const std::string& key : keys)
    if (m_state.GetKey(key)) return true;
  return false;
}

float InputSystem::AnalogValue(const AxisBinding& axis) const {
  std::string_view source = axis.source;
  float raw = 0.0f;
  if (source == "mouse x") {
    raw = m_state.MouseDelta().x;
  } else if (source == "mouse y") {
    raw = m_state.MouseDelta().y;
  } else if (source == "mouse wheel") {
    raw = m_state.ScrollDelta().y;
  } else if (source == "touch x" || source == "touch y") {
    const auto& touches = m_state.Touches();
    // Only the first touch drives the axis; with no touches the raw value stays 0.
    if (!touches.empty())
      raw = source == "touch x" ? touches.front().deltaPosition.x : touches.front().deltaPosition.y;
  } else if (source.rfind("gamepad ", 0) == 0) {
    // Skips the 8 characters of "gamepad ", so "gamepad leftx" asks the state for "leftx".
    raw = m_state.GamepadAxis(source.substr(8));
  }
  // The dead zone is tested on the raw reading, before scaling. With dead 0.19, a stick at 0.15
  // gives 0, while -0.5 with sensitivity 1 and invert gives 0.5.
  if (std::fabs(raw) < axis.dead) return 0.0f;
  float value = raw * axis.sensitivity;
  return axis.invert ? -value : value;
}

// Goes through every entry of this name and keeps the value with the largest magnitude, sign
// included: 0.4 from keys and -0.7 from a stick give -0.7. On equal magnitudes the earlier one
// stays. The raw flag only affects key axes, which then give -1, 0 or 1 without the ramp.
float InputSystem::AxisValue(std::string_view name, bool raw) {
  Latch();
  bool known = false;
  float strongest = 0.0f;
  auto consider = [&](float value) {
    if (std::fabs(value) > std::fabs(strongest)) strongest = value;
  };
  for (std::size_t i = 0; i < m_bindings.axes.size(); ++i) {
    const AxisBinding& axis = m_bindings.axes[i];
    if (axis.name != name) continue;
    known = true;
    if (axis.IsAnalog()) {
      consider(AnalogValue(axis));
    } else if (raw) {
      float value = (AnyHeld(axis.positive) ? 1.0f : 0.0f) - (AnyHeld(axis.negative) ? 1.0f : 0.0f);
      consider(axis.invert ? -value : value);
    } else {
      consider(axis.invert ? -m_keyAxisValues[i] : m_keyAxisValues[i]);
    }
  }
  // A registered virtual axis makes the name known even without a binding. It is considered last,
  // so it must be strictly stronger than the devices to win.
  if (auto it = m_virtualAxes.find(name); it != m_virtualAxes.end()) {
    known = true;
    consider(it->second);
  }
  if (!known) ReportOnce("Input axis " + std::string(name) + " is not set up");
  return strongest;
}

float InputSystem::GetAxis(std::string_view name) { return AxisValue(name, false); }

float InputSystem::GetAxisRaw(std::string_view name) { return AxisValue(name, true); }

// The two member pointers select level, down or up, so all three button queries share this lookup.
// Bound keys use the first and the virtual button the second, and one match is enough.
bool InputSystem::ButtonQuery(std::string_view name, StateQuery keyQuery, StateQuery virtualQuery) {
  Latch();
  bool known = false;
  bool result = false;
  for (const ButtonBinding& button : m_bindings.buttons) {
    if (button.name != name) continue;
    known = true;
    for (const std::string& key : button.keys) result = result || (m_state.*keyQuery)(key);
  }
  if (VirtualButtonExists(name)) {
    known = true;
    result = result || (m_state.*virtualQuery)(name);
  }
  if (!known) ReportOnce("Input button " + std::string(name) + " is not set up");
  return result;
}

bool InputSystem::GetButton(std::string_view name) {
  return ButtonQuery(name, &InputState::GetKey, &InputState::GetVirtualButton);
}

bool InputSystem::GetButtonDown(std::string_view name) {
  return ButtonQuery(name, &InputState::GetKeyDown, &InputState::GetVirtualButtonDown);
}

bool InputSystem::GetButtonUp(std::string_view name) {
  return ButtonQuery(name, &InputState::GetKeyUp, &InputState::GetVirtualButtonUp);
}

bool InputSystem::AnyButtonDown() {
  Latch();
  return m_state.AnyWentDown();
}

bool InputSystem::AnyButtonUp() {
  Latch();
  return m_state.AnyWentUp();
}

bool InputSystem::GetKey(std::string_view key) {
  Latch();
  return m_state.GetKey(key);
}

bool InputSystem::GetKeyDown(std::string_view key) {
  Latch();
  return m_state.GetKeyDown(key);
}

bool InputSystem::GetKeyUp(std::string_view key) {
  Latch();
  return m_state.GetKeyUp(key);
}

// Mouse buttons are stored as keys under names from KeyNames, so they go through the ordinary key
// queries.
bool InputSystem::GetMouseButton(int button) { return GetKey(KeyNames::MouseButton(button)); }

bool InputSystem::GetMouseButtonDown(int button) {
  return GetKeyDown(KeyNames::MouseButton(button));
}

bool InputSystem::GetMouseButtonUp(int button) { return GetKeyUp(KeyNames::MouseButton(button)); }

glm::vec2 InputSystem::MousePosition() {
  Latch();
  return m_state.MousePosition();
}

glm::vec2 InputSystem::MouseDelta() {
  Latch();
  return m_state.MouseDelta();
}

glm::vec2 InputSystem::ScrollDelta() {
  Latch();
  return m_state.ScrollDelta();
}

const std::vector<Touch>& InputSystem::Touches() {
  Latch();
  return m_state.Touches();
}

int InputSystem::TouchCount() { return static_cast<int>(Touches().size()); }

// Returns a reference into the latched touch list, so callers should copy a touch they want to
// keep past this frame. A bad index is logged on every call and gives a shared default touch,
// which keeps the reference valid.
const Touch& InputSystem::GetTouch(int index) {
  const std::vector<Touch>& touches = Touches();
  if (index >= 0 && index < static_cast<int>(touches.size())) return touches[index];
  Log::Error("Touch index " + std::to_string(index) + " is out of range (" +
             std::to_string(touches.size()) + " touches)");
  static const Touch none{};
  return none;
}

bool InputSystem::RegisterVirtualButton(std::string_view name) {
  if (!m_virtualButtons.emplace(name).second) {
    Log::Error("There is already a virtual button named " + std::string(name) + " registered.");
    return false;
  }
  return true;
}

bool InputSystem::UnregisterVirtualButton(std::string_view name) {
  auto it = m_virtualButtons.find(name);
  if (it == m_virtualButtons.end()) return false;
  m_virtualButtons.erase(it);
  // Without this, a button registered again under the same name could start out held or receive
  // presses queued for the old one.
  m_state.ForgetVirtualButton(name);
  return true;
}

bool InputSystem::VirtualButtonExists(std::string_view name) const {
  return m_virtualButtons.count(name) != 0;
}

void InputSystem::SetButtonDown(std::string_view name) {
  if (!VirtualButtonExists(name))
    return ReportOnce("No virtual button named " + std::string(name) + " is registered");
  m_state.Push(InputEvent::VirtualButton(std::string(name), true));
}

void InputSystem::SetButtonUp(std::string_view name) {
  if (!VirtualButtonExists(name))
    return ReportOnce("No virtual button named " + std::string(name) + " is registered");
  m_state.Push(InputEvent::VirtualButton(std::string(name), false));
}

// A new axis starts at 0. Registering an existing name leaves its current value in place, as
// emplace does not overwrite.
bool InputSystem::RegisterVirtualAxis(std::string_view name) {
  if (!m_virtualAxes.emplace(name, 0.0f).second) {
    Log::Error("There is already a virtual axis named " + std::string(name) + " registered.");
    return false;
  }
  return true;
}

bool InputSystem::UnregisterVirtualAxis(std::string_view name) {
  auto it = m_virtualAxes.find(name);
  if (it == m_virtualAxes.end()) return false;
  m_virtualAxes.erase(it);
  return true;
}

bool InputSystem::VirtualAxisExists(std::string_view name) const {
  return m_virtualAxes.count(name) != 0;
}

// Stores the value as given, without clamping, so a value beyond 1 can outweigh a fully pushed
// stick in AxisValue.
void InputSystem::SetAxis(std::string_view name, float value) {
  auto it = m_virtualAxes.find(name);
  if (it == m_virtualAxes.end())
    return ReportOnce("No virtual axis named " + std::string(name) + " is registered");
  it->second = value;
}

// Remembers whole messages, so an axis and a button with the same unknown name are each reported
// once. The set is not cleared when bindings change.
void InputSystem::ReportOnce(const std::string& message) {
  if (m_reported.insert(message).second) Log::Warning(message);
}

}  // namespace engine
