#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"
#include "game/drive/TrackProfile.h"

namespace engine {
class World;
}

namespace Kovrail {

class ControlJournal;
class PlayerTrain;

// The speed recorder's tape of a drive, as a real train's recorder keeps it: the player
// train's speed and the speed limit in force against the distance driven, with the time,
// the braking stage, the platforms and stop marks passed, and the door openings,
// announcements and penalties where they happened. Filled on the physics steps of a drive
// from its start (the drive recorder begins it) until the drive ends.
class DriveTape {
 public:
  // One reading. Times in seconds from the drive's start, distances in metres along the
  // line from where the train started, speeds in km/h.
  struct Sample {
    float time = 0.0f;
    float distance = 0.0f;
    float speed = 0.0f;
    float limit = 0.0f;
    std::int16_t brake = 0;  // braking stage: the controller's brake position, 0 none
  };
  enum class EventKind : std::uint8_t { DoorsOpened, Announcement, Penalty };
  struct Event {
    EventKind kind = EventKind::DoorsOpened;
    float time = 0.0f;
    float distance = 0.0f;
    PenaltyType penalty = PenaltyType::None;
  };
  struct Platform {
    std::uint16_t stationId = 0;
    float start = 0.0f;  // metres
    float end = 0.0f;
    std::optional<float> stopMark;
  };

  // A reading every this many physics steps, and at every change of limit or braking stage.
  static constexpr int kStepsPerSample = 5;

  explicit DriveTape(engine::World& world);
  ~DriveTape();
  DriveTape(const DriveTape&) = delete;
  DriveTape& operator=(const DriveTape&) = delete;

  void Begin();
  void End();
  bool Recording() const { return m_recording; }

  const std::vector<Sample>& Samples() const { return m_samples; }
  const std::vector<Event>& Events() const { return m_events; }
  const std::vector<Platform>& Platforms() const { return m_platforms; }
  // The farthest distance on the tape, metres.
  float Length() const;
  float Duration() const { return m_samples.empty() ? 0.0f : m_samples.back().time; }
  // For tests and tools: a tape made of given readings.
  void Assign(std::vector<Sample> samples, std::vector<Event> events,
              std::vector<Platform> platforms);

  // The readings as CSV, then the marks: "time,distance,speed,limit,brake,event".
  std::string ToCsv() const;
  // Takes a tape back from ToCsv's text; false with the line that is not one of its rows.
  bool ReadCsv(std::string_view text, std::string& error);

 private:
  void OnPhysicsStep();
  bool Measure();
  void AddEvent(EventKind kind, PenaltyType penalty = PenaltyType::None);

  engine::World& m_world;
  ControlJournal& m_journal;
  bool m_recording = false;
  bool m_measured = false;
  TrackProfile m_track;
  engine::Ref<PlayerTrain> m_train;
  double m_startTime = 0.0;
  float m_origin = 0.0f;  // where the train started on the measured line, metres
  int m_stepsToSample = 0;
  std::size_t m_journalSeen = 0;
  Sample m_last;
  std::vector<Sample> m_samples;
  std::vector<Event> m_events;
  std::vector<Platform> m_platforms;
  engine::Subscription m_step;
  engine::Subscription m_doors;
  engine::Subscription m_penalty;
};

}  // namespace Kovrail
