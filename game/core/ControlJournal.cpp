/*
 * Collects control actions as events stamped with the frames and physics steps passed since Begin.
 * After Stop new actions are dropped, but the events stay readable until the next Begin empties
 * them.
 */
#include "game/core/ControlJournal.h"

#include "engine/core/World.h"

namespace Kovrail {

namespace {
constexpr std::size_t kReservedEvents = 4096;
}

void ControlJournal::Begin() {
  m_recording = true;
  m_beginFrame = m_world.GetTime().frameCount;
  m_beginStep = m_world.GetTime().fixedStepCount;
  m_events.clear();
  // A whole line driven by the autopilot takes about 2000 actions: the journal does not
  // grow during the drive.
  m_events.reserve(kReservedEvents);
  // NoteController remembers positions even while nothing is recorded; forgetting them here lets
  // each source's first position enter the new journal, even 0.
  for (bool& set : m_positionSet) set = false;
}

void ControlJournal::Note(ControlSource source, ControlAction action, std::int32_t value) {
  if (!m_recording) return;
  m_events.push_back({Frame(), Step(), source, action, value});
}

void ControlJournal::NoteController(ControlSource source, std::int32_t position) {
  const auto index = static_cast<std::size_t>(source);
  // An autopilot holding 3 for a hundred steps leaves one event, and a player's 3 in between is
  // still noted, as each source has its own last position.
  if (m_positionSet[index] && m_lastPosition[index] == position) return;
  m_positionSet[index] = true;
  m_lastPosition[index] = position;
  Note(source, ControlAction::Controller, position);
}

std::uint32_t ControlJournal::Frame() const {
  return static_cast<std::uint32_t>(m_world.GetTime().frameCount - m_beginFrame);
}

std::uint32_t ControlJournal::Step() const {
  return static_cast<std::uint32_t>(m_world.GetTime().fixedStepCount - m_beginStep);
}

}  // namespace Kovrail
