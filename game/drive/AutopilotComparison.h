#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "game/drive/DriveSetup.h"

namespace engine {
class World;
}

namespace Kovrail {

class DriveTape;

// The autopilot's drive of the same line, train, start, traffic and seed as the player's,
// for the tape to compare against: asked for when the end window opens and computed in the
// background by what the program installs (the game in a window runs a headless drive of
// its own), then read back as a tape on the main thread.
class AutopilotComparison {
 public:
  // Starts the autopilot's drive; its tape as CSV text, empty when it failed.
  using Runner =
      std::function<std::future<std::string>(const DriveSetup::Drive& drive, std::uint32_t seed)>;

  explicit AutopilotComparison(engine::World& world);
  ~AutopilotComparison();

  void SetRunner(Runner runner) { m_runner = std::move(runner); }
  bool Available() const { return static_cast<bool>(m_runner); }
  // Starts the drive of the last drive applied, once per drive.
  void Request();
  bool Pending() const { return m_pending.valid(); }
  // The autopilot's tape once it is there (checked without waiting), else null.
  const DriveTape* Ready();
  bool Failed() const { return m_failed; }

 private:
  engine::World& m_world;
  Runner m_runner;
  std::future<std::string> m_pending;
  std::unique_ptr<DriveTape> m_tape;
  bool m_requested = false;
  bool m_failed = false;
};

}  // namespace Kovrail
