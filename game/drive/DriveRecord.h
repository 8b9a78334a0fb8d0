#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/ControlJournal.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// Everything a drive needs to be driven again exactly: the choice and seed it started
// with, the identity of the content it ran on, the random state at its start, every
// control action with its frame and physics step, and, for a drive on the real clock,
// the length of every frame. Stored as a small binary file:
//   "KVRDRIVE", format version (u16), total length (u32), fields, events (varints),
//   frame lengths, and an FNV-1a 64 checksum of everything before it.
struct DriveRecord {
  static constexpr std::uint16_t kFormatVersion = 1;
  static constexpr std::string_view kExtension = ".kvrec";

  enum class End : std::uint8_t { Running = 0, Finished = 1, Failed = 2 };

  std::uint64_t contentHash = 0;
  std::uint32_t seed = 0;
  engine::RandomState randomAtStart;
  std::string line;  // as chosen: a line id, a build index or a scene
  std::string scenePath;
  TrainType train = TrainType::Type_81_71;
  std::uint16_t startStation = 0;
  std::optional<std::int32_t> aiTrains;  // unset: the line's own count
  bool autopilot = false;                // the autopilot drove from the start
  float fps = 60.0f;                     // of the fixed clock; 0: the real clock
  double maxTime = 3600.0;               // simulated seconds the run allowed
  std::int64_t startedAt = 0;            // seconds since 1970, UTC
  // How the drive went.
  End end = End::Running;
  std::uint32_t frames = 0;  // run from the drive's start
  double simTime = 0.0;
  std::uint32_t penalties = 0;
  // FNV-1a 64 of the drive's JSON report without its wall time line; 0: none was made.
  std::uint64_t reportDigest = 0;
  std::vector<ControlEvent> events;
  std::vector<float> frameSeconds;  // real clock only: the unscaled length of each frame

  std::string Encode() const;
  // False with the reason: not a record, a newer format, truncated, or changed (checksum).
  static bool Decode(std::string_view bytes, DriveRecord& record, std::string& error);

  bool Write(const std::string& path, std::string& error) const;
  static bool Read(const std::string& path, DriveRecord& record, std::string& error);

  // FNV-1a 64 of some bytes, continuing from `hash`.
  static std::uint64_t Hash(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull);
  // The digest of a report: its "wallTime" line left out, as it differs on every run.
  static std::uint64_t ReportDigest(std::string_view report);
};

}  // namespace Kovrail
