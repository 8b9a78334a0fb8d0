/*
 * Queues device events and turns them into a per-frame picture of keys, pointer, sticks and
 * touches. The setters only push events stamped with the frame in which they should show; the
 * getters see them once Latch reaches that frame, clears the previous edges and deltas, and
 * applies what is due in queue order. An event stamped with the latched frame itself is fresh and
 * makes edges or motion, while one from a skipped frame only updates levels.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <set>

#include "engine/input/KeyNames.h"

namespace engine {

void InputState::SetKey(std::string_view name, bool down) {
  Push(InputEvent::Key(std::string(name), down));
}

void InputState::SetMouseButton(int button, bool down) {
  Push(InputEvent::Key(KeyNames::MouseButton(button), down));
}

void InputState::SetMousePosition(glm::vec2 position) {
  Push(InputEvent::Vector(InputEvent::Kind::MousePosition, position));
}

void InputState::AddMouseDelta(glm::vec2 delta) {
  Push(InputEvent::Vector(InputEvent::Kind::MouseDelta, delta));
}

void InputState::AddScrollDelta(glm::vec2 delta) {
  Push(InputEvent::Vector(InputEvent::Kind::ScrollDelta, delta));
}

void InputState::SetGamepadButton(std::string_view sdlName, bool down) {
  Push(InputEvent::Key(KeyNames::GamepadButton(sdlName), down));
}

void InputState::SetGamepadAxis(std::string_view name, float value) {
  Push(InputEvent::Axis(InputEvent::Kind::GamepadAxis, std::string(name), value));
}

void InputState::BeginTouch(int fingerId, glm::vec2 position) {
  Push(InputEvent::Vector(InputEvent::Kind::TouchBegin, position, fingerId));
}

void InputState::MoveTouch(int fingerId, glm::vec2 position) {
  Push(InputEvent::Vector(InputEvent::Kind::TouchMove, position, fingerId));
}

void InputState::EndTouch(int fingerId, glm::vec2 position) {
  Push(InputEvent::Vector(InputEvent::Kind::TouchEnd, position, fingerId));
}

// The zero vector is a filler: ApplyTouch keeps the finger's last position on a cancel.
void InputState::CancelTouch(int fingerId) {
  Push(InputEvent::Vector(InputEvent::Kind::TouchCancel, glm::vec2(0.0f), fingerId));
}

void InputState::Push(InputEvent event) { Push(std::move(event), NextFrame()); }

// Key and stick names are normalized because the getters look them up in that form. Virtual button
// names stay as given, and ForgetVirtualButton compares them exactly.
void InputState::Push(InputEvent event, std::uint64_t visibleFrame) {
  if (event.kind == InputEvent::Kind::Key || event.kind == InputEvent::Kind::GamepadAxis)
    event.name = KeyNames::Normalize(event.name);
  m_pending.push_back({std::move(event), visibleFrame});
}

void InputState::Latch(std::uint64_t frame) {
  // A repeated or older frame is ignored, so a second Latch(10) can't wipe the edges made by the
  // first.
  if (frame <= m_latchedFrame) return;
  m_latchedFrame = frame;

  // A finger stays listed for the frame that reports its end and goes at the next latch, before
  // new events, so that its id can begin again.
  std::erase_if(m_fingers, [](const Finger& f) {
    return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
  });
  for (Finger& finger : m_fingers) {
    finger.touch.phase = TouchPhase::Stationary;
    finger.touch.deltaPosition = glm::vec2(0.0f);
    finger.begunThisFrame = false;
  }
  m_keys.ClearEdges();
  m_virtual.ClearEdges();
  m_mouseDelta = glm::vec2(0.0f);
  m_scrollDelta = glm::vec2(0.0f);

  std::vector<Pending> waiting;
  std::vector<Pending> deferred;
  std::set<int> deferredFingers;  // later events of a deferred finger keep their order
  for (Pending& pending : m_pending) {
    if (pending.frame > frame) {
      waiting.push_back(std::move(pending));
      continue;
    }
    const InputEvent& event = pending.event;
    bool isTouch =
        event.kind == InputEvent::Kind::TouchBegin || event.kind == InputEvent::Kind::TouchMove ||
        event.kind == InputEvent::Kind::TouchEnd || event.kind == InputEvent::Kind::TouchCancel;
    // Apply refuses only the end or cancel of a finger begun in this same frame. With begin and
    // end both due in frame 10, Latch(10) shows Began and refiles the end for 11, Latch(11) shows
    // Ended, and Latch(12) drops the finger.
    if ((isTouch && deferredFingers.count(event.id)) || !Apply(event, pending.frame == frame)) {
      deferredFingers.insert(event.id);
      deferred.push_back({std::move(pending.event), frame + 1});
    }
  }
  // Deferred events go in front, so that a postponed end is applied before the events already
  // waiting for the next frame.
  deferred.insert(deferred.end(), std::make_move_iterator(waiting.begin()),
                  std::make_move_iterator(waiting.end()));
  m_pending = std::move(deferred);

  m_touches.clear();
  for (const Finger& finger : m_fingers) m_touches.push_back(finger.touch);
  UpdateTouchKey();
}

bool InputState::Apply(const InputEvent& event, bool fresh) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      m_keys.Apply(event.name, event.down, fresh);
      return true;
    case InputEvent::Kind::VirtualButton:
      m_virtual.Apply(event.name, event.down, fresh);
      return true;
    case InputEvent::Kind::MousePosition:
      m_mousePosition = event.vector;
      return true;
    case InputEvent::Kind::MouseDelta:
      if (fresh) m_mouseDelta += event.vector;
      return true;
    case InputEvent::Kind::ScrollDelta:
      if (fresh) m_scrollDelta += event.vector;
      return true;
    case InputEvent::Kind::GamepadAxis:
      m_gamepadAxes[event.name] = std::clamp(event.value, -1.0f, 1.0f);
      return true;
    case InputEvent::Kind::VirtualAxis:
      return true;  // virtual axes are immediate and live in InputSystem
    default:
      return ApplyTouch(event, fresh);
  }
}

bool InputState::ApplyTouch(const InputEvent& event, bool fresh) {
  Finger* finger = FindFinger(event.id);
  switch (event.kind) {
    case InputEvent::Kind::TouchBegin:
      if (finger) {  // a second begin for a finger already down only moves it
        finger->touch.position = event.vector;
        return true;
      }
      // A stale begin enters as Stationary with begunThisFrame false, so an end due in the latched
      // frame applies at once.
      m_fingers.push_back({Touch{event.id, event.vector, glm::vec2(0.0f),
                                 fresh ? TouchPhase::Began : TouchPhase::Stationary},
                           fresh});
      return true;
    case InputEvent::Kind::TouchMove:
      if (!finger) return true;
      if (fresh) {
        // Several moves in one frame add up: from (10, 10) to (14, 10) and then (15, 12) gives (4,
        // 0) + (1, 2) = (5, 2). The phase changes only from Stationary, so Began isn't
        // overwritten.
        finger->touch.deltaPosition += event.vector - finger->touch.position;
        if (finger->touch.phase == TouchPhase::Stationary) finger->touch.phase = TouchPhase::Moved;
      }
      finger->touch.position = event.vector;
      return true;
    case InputEvent::Kind::TouchEnd:
    case InputEvent::Kind::TouchCancel: {
      if (!finger) return true;
      // The frame that would have shown the end was skipped, so the finger goes without an Ended
      // phase.
      if (!fresh) {
        std::erase_if(m_fingers, [&](const Finger& f) { return f.touch.fingerId == event.id; });
        return true;
      }
      if (finger->begunThisFrame) return false;  // show the Began first
      bool ended = event.kind == InputEvent::Kind::TouchEnd;
      if (ended) {
        finger->touch.deltaPosition += event.vector - finger->touch.position;
        finger->touch.position = event.vector;
      }
      finger->touch.phase = ended ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
    }
    default:
      return true;
  }
}

InputState::Finger* InputState::FindFinger(int id) {
  for (Finger& finger : m_fingers)
    if (finger.touch.fingerId == id) return &finger;
  return nullptr;
}

// Treats all fingers as one key: if one ends in the frame another begins, held stays true and no
// edge appears. It reads m_touches, so Latch must rebuild that first, and m_touchHeld is written
// last because both edges need its old value.
void InputState::UpdateTouchKey() {
  bool held = std::any_of(m_touches.begin(), m_touches.end(), [](const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
  m_touchDown = held && !m_touchHeld;
  m_touchUp = !held && m_touchHeld;
  m_touchHeld = held;
}

void InputState::ForgetVirtualButton(std::string_view name) {
  m_virtual.Remove(name);
  // Queued presses must go too, or the next Latch would bring the removed button back.
  std::erase_if(m_pending, [&](const Pending& p) {
    return p.event.kind == InputEvent::Kind::VirtualButton && p.event.name == name;
  });
}

bool InputState::GetKey(std::string_view name) const {
  // Bindings ask for their keys every frame, mostly while none is held, by names already in
  // normal form.
  if (!m_touchHeld && !m_keys.AnyHeld()) return false;
  if (KeyNames::IsNormalized(name))
    return name == KeyNames::Touch ? m_touchHeld : m_keys.Held(name);
  std::string key = KeyNames::Normalize(name);
  return key == KeyNames::Touch ? m_touchHeld : m_keys.Held(key);
}

bool InputState::GetKeyDown(std::string_view name) const {
  // Asked every frame by the bindings, mostly in frames without any edge: no name to normalise.
  if (!m_touchDown && !m_keys.AnyWentDown()) return false;
  std::string key = KeyNames::Normalize(name);
  return key == KeyNames::Touch ? m_touchDown : m_keys.WentDown(key);
}

bool InputState::GetKeyUp(std::string_view name) const {
  // Tests the edges, not the held flags: in the frame of a release, nothing may be held any more.
  if (!m_touchUp && !m_keys.AnyWentUp()) return false;
  std::string key = KeyNames::Normalize(name);
  return key == KeyNames::Touch ? m_touchUp : m_keys.WentUp(key);
}

float InputState::GamepadAxis(std::string_view name) const {
  if (m_gamepadAxes.empty()) return 0.0f;
  auto it = m_gamepadAxes.find(KeyNames::Normalize(name));
  return it == m_gamepadAxes.end() ? 0.0f : it->second;
}

}  // namespace engine
