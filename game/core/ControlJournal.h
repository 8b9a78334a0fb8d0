#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class World;
}

namespace Kovrail {

// What a driver can do in the cab; the values are stored in drive records, never renumber.
enum class ControlAction : std::uint8_t {
  Controller = 1,  // value: the controller position set
  Doors = 2,
  Announcer = 3,
  Horn = 4,  // value: 1 pressed, 0 released
  CabLight = 5,
  HeadLight = 6,
  PultLight = 7,
  Camera = 8,
  ExitCab = 9,
  EnterCab = 10,
  Autopilot = 11,  // value: 1 on, 0 off
  Pause = 12,      // the pause window opened or closed
};
inline constexpr std::uint8_t kLastControlAction = 12;

// Who did it: the player (on-screen controls, keys, gamepad), a drive script, the autopilot.
enum class ControlSource : std::uint8_t { Player = 0, Script = 1, Autopilot = 2 };
inline constexpr std::uint8_t kLastControlSource = 2;

// One control action of a drive. Frames and physics steps are counted from the moment the
// drive began (its game manager woke): the action was taken in that frame, and the physics
// step it takes effect on is the next one, numbered `step`.
struct ControlEvent {
  std::uint32_t frame = 0;
  std::uint32_t step = 0;
  ControlSource source = ControlSource::Player;
  ControlAction action = ControlAction::Controller;
  std::int32_t value = 0;
  friend bool operator==(const ControlEvent&, const ControlEvent&) = default;
};

// A world's journal of the player train's control actions, kept while a drive runs: every
// place where a control action enters (the driving controls, the drive script, the
// autopilot, the pause window) notes it here, and the drive recorder writes it out.
class ControlJournal {
 public:
  explicit ControlJournal(engine::World& world) : m_world(world) {}

  // Starts a new journal at the world's current frame and physics step.
  void Begin();
  void Stop() { m_recording = false; }
  bool Recording() const { return m_recording; }

  void Note(ControlSource source, ControlAction action, std::int32_t value = 0);
  // The controller position, noted only when it differs from the last one this source set
  // (the autopilot sets it on every physics step).
  void NoteController(ControlSource source, std::int32_t position);

  // Frames and physics steps run since Begin.
  std::uint32_t Frame() const;
  std::uint32_t Step() const;
  const std::vector<ControlEvent>& Events() const { return m_events; }

 private:
  engine::World& m_world;
  bool m_recording = false;
  std::uint64_t m_beginFrame = 0;
  std::uint64_t m_beginStep = 0;
  std::vector<ControlEvent> m_events;
  std::int32_t m_lastPosition[kLastControlSource + 1] = {};
  bool m_positionSet[kLastControlSource + 1] = {};
};

}  // namespace Kovrail
