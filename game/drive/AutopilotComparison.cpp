/*
 * Runs at most one background drive per object and turns its CSV into a tape: Request starts it,
 * and Ready, polled by the caller, parses the finished text and keeps the tape for later calls.
 */
#include "game/drive/AutopilotComparison.h"

#include <chrono>

#include "engine/core/Log.h"
#include "game/drive/DriveTape.h"

namespace Kovrail {

AutopilotComparison::AutopilotComparison(engine::World& world) : m_world(world) {}

// A drive still running is waited for: its thread must not outlive the world.
AutopilotComparison::~AutopilotComparison() {
  if (m_pending.valid()) m_pending.wait();
}

void AutopilotComparison::Request() {
  // A call made before a runner is set leaves m_requested false, so a later one can still start
  // the drive.
  if (m_requested || !m_runner) return;
  m_requested = true;
  const DriveSetup::Start& start = DriveSetup::LastStart();
  m_pending = m_runner(start.drive, DriveSetup::LastSeed());
}

const DriveTape* AutopilotComparison::Ready() {
  if (m_tape) return m_tape.get();
  if (!m_pending.valid() ||
      m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return nullptr;
  // get() leaves the future invalid, so the text is parsed only once; after a failure later calls
  // return null at the check above.
  const std::string csv = m_pending.get();
  auto tape = std::make_unique<DriveTape>(m_world);
  std::string error;
  if (csv.empty() || !tape->ReadCsv(csv, error)) {
    m_failed = true;
    engine::Log::Warning("The autopilot's drive for the comparison failed" +
                         (error.empty() ? std::string() : ": " + error));
    return nullptr;
  }
  m_tape = std::move(tape);
  return m_tape.get();
}

}  // namespace Kovrail
