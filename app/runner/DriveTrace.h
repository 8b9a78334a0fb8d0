#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/drive/TrackProfile.h"

namespace engine {
class World;
}

namespace Kovrail {

class PlayerTrain;

// A CSV log of the player's train, one row every physics step or every N frames:
// time, speed (km/h), controller position, speed code, limit (km/h), brake cylinder
// pressure, station number, doors state, penalties so far, distance along the line (m).
class DriveTrace {
 public:
  static constexpr const char* Header =
      "time,speed,controller,code,limit,brakeCylinder,station,doors,penalties,distance";

  DriveTrace();
  ~DriveTrace();
  DriveTrace(const DriveTrace&) = delete;
  DriveTrace& operator=(const DriveTrace&) = delete;

  // Opens the file (truncating it) and writes the header; false when it cannot be written.
  bool Open(const std::string& path);
  // Starts writing rows: every physics step when `everyFrames` is 0, else every that many
  // frames (the runner calls Frame).
  void Attach(engine::World& world, PlayerTrain& train, int everyFrames);
  void Frame();
  void Close();

 private:
  void WriteRow();

  std::FILE* m_file = nullptr;
  engine::Ref<PlayerTrain> m_train;
  engine::Subscription m_stepSubscription;
  TrackProfile m_track;
  bool m_measured = false;
  int m_everyFrames = 0;
  int m_frames = 0;
  float m_lastDistance = 0.0f;
};

}  // namespace Kovrail
