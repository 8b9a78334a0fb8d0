/*
 * Records a drive as readings, events and platforms, and turns that tape into CSV text and back.
 * Begin subscribes to the physics step; each step first tries Measure until the player's train and
 * its track can be laid out, and only then takes readings. Distances count from where the train
 * stood at that moment, times from the fixed time at Begin. m_last holds the newest reading
 * whether or not it was stored: events take their distance from it. ToCsv and ReadCsv must change
 * together, since the reader tells rows apart by the exact layout the writer prints.
 */
#include "game/drive/DriveTape.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "game/core/ControlJournal.h"
#include "game/core/ITrainController.h"
#include "game/drive/GameManager.h"
#include "game/rules/PenaltySystem.h"
#include "game/systems/ARS_Arcade.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

namespace {
// A 17-minute drive takes about 11000 readings: the tape does not grow during a drive.
constexpr std::size_t kReservedSamples = 16384;
constexpr std::size_t kReservedEvents = 256;
// The inverse of ToString, found by trying each value from 0 up to OVERSPEEDING. A penalty type
// added after OVERSPEEDING would read back as None until this bound moves with it.
PenaltyType PenaltyFromName(const std::string& name) {
  for (int value = 0; value <= static_cast<int>(PenaltyType::OVERSPEEDING); ++value)
    if (ToString(static_cast<PenaltyType>(value)) == name) return static_cast<PenaltyType>(value);
  return PenaltyType::None;
}
constexpr float kPlatformMargin = 50.0f;  // metres: a platform just ahead still shows
}  // namespace

DriveTape::DriveTape(engine::World& world)
    : m_world(world), m_journal(world.GetService<ControlJournal>()) {}

DriveTape::~DriveTape() = default;

void DriveTape::Begin() {
  m_samples.clear();
  m_events.clear();
  m_platforms.clear();
  m_samples.reserve(kReservedSamples);
  m_events.reserve(kReservedEvents);
  // The train may not exist yet, so measuring is left to the physics steps, which retry until it
  // succeeds.
  m_measured = false;
  m_track = TrackProfile{};
  m_train = nullptr;
  m_startTime = m_world.GetTime().fixedTime;
  // At zero the countdown is already over, so the first measured step is stored.
  m_stepsToSample = 0;
  m_journalSeen = 0;
  m_last = Sample{};
  m_recording = true;
  m_step = m_world.PhysicsStepped().Subscribe([this] { OnPhysicsStep(); });
  // The number the event passes is ignored; the penalty's type is asked of PenaltySystem while the
  // event is being raised.
  m_penalty = PenaltySystem::OnPenaltyAdded.Subscribe(
      [this](std::int32_t) { AddEvent(EventKind::Penalty, PenaltySystem::LastPenalty()); });
}

void DriveTape::End() {
  // A second End must not append the final reading again.
  if (!m_recording) return;
  // The last step may fall between two stored readings, so it is added to make the tape reach the
  // drive's end. If that step was itself stored, the row appears twice. Without a measured track
  // m_last is still all zeros and is left out.
  if (m_measured) m_samples.push_back(m_last);
  // The measured line goes on beyond where the drive ended (the turnaround, the way back).
  const float reached = Length();
  // With 1200 m reached, a platform that starts at 1240 m stays and one that starts at 1260 m is
  // dropped.
  std::erase_if(m_platforms, [reached](const Platform& platform) {
    return platform.start > reached + kPlatformMargin;
  });
  m_recording = false;
  m_step.Remove();
  m_doors.Remove();
  m_penalty.Remove();
}

// Takes the maximum rather than the last reading, since a train can also roll or drive back. An
// empty tape gives 0.
float DriveTape::Length() const {
  float length = 0.0f;
  for (const Sample& sample : m_samples) length = std::max(length, sample.distance);
  return length;
}

// Nothing is sorted or checked here: ToCsv merges samples and events correctly only if both come
// in order of time.
void DriveTape::Assign(std::vector<Sample> samples, std::vector<Event> events,
                       std::vector<Platform> platforms) {
  m_samples = std::move(samples);
  m_events = std::move(events);
  m_platforms = std::move(platforms);
}

// Lays the line out from the player train's start, once its head wagon stands on the track.
bool DriveTape::Measure() {
  GameManager* manager = GameManager::Instance;
  auto* train = manager ? dynamic_cast<PlayerTrain*>(manager->PlayerTrain.Get()) : nullptr;
  HeadWagon* head = train ? train->ActiveHeadWagon.Get() : nullptr;
  // Whatever is still missing, the answer is false and nothing has been subscribed or added, so
  // the next physics step can simply try again.
  if (!head || !manager->route || !m_track.BuildAhead(*manager->route, *head)) return false;
  m_train = train;
  // Subscribed here and not in Begin, because only now is there a train to listen to.
  m_doors = train->DoorsStateChanged.Subscribe([this](DoorState state) {
    if (state == DoorState::Open) AddEvent(EventKind::DoorsOpened);
  });
  float centre = 0.0f;
  float front = 0.0f;
  m_track.Locate(*head, centre, front);
  // Distances count from the train's start.
  const float origin = centre;
  // Platforms are pieced together from marks in track order. With the origin at 120 m, a station
  // start at 420, a stop mark at 510 and a station end at 520 become a platform from 300 to 400
  // with its stop mark at 390.
  for (const TrackProfile::Mark& mark : m_track.Marks()) {
    const float at = mark.distance - origin;
    if (mark.kind == TrackProfile::MarkKind::StationStart && mark.stationId != 0) {
      // The end equals the start until the matching end mark comes; if none comes, the platform
      // keeps zero length.
      m_platforms.push_back({mark.stationId, at, at, std::nullopt});
    } else if (mark.kind == TrackProfile::MarkKind::StationEnd && !m_platforms.empty() &&
               m_platforms.back().stationId == mark.stationId) {
      m_platforms.back().end = at;
    } else if (mark.kind == TrackProfile::MarkKind::StopMark && !m_platforms.empty() &&
               !m_platforms.back().stopMark) {
      // The first stop mark after a platform's start wins; later ones leave it unchanged.
      m_platforms.back().stopMark = at;
    }
  }
  m_origin = origin;
  return true;
}

void DriveTape::OnPhysicsStep() {
  // The step on which measuring succeeds goes on to take the first reading.
  if (!m_measured && !(m_measured = Measure())) return;
  const PlayerTrain* train = m_train.Get();
  HeadWagon* head = train ? train->ActiveHeadWagon.Get() : nullptr;
  if (!train) return;
  // Starting from the previous reading keeps the old distance when there is no active head wagon
  // or it cannot be located on the track.
  Sample sample = m_last;
  sample.time = static_cast<float>(m_world.GetTime().fixedTime - m_startTime);
  float centre = 0.0f;
  float front = 0.0f;
  if (head && m_track.Locate(*head, centre, front)) sample.distance = centre - m_origin;
  sample.speed = train->Speed;
  const auto* supervision = dynamic_cast<const Systems::ARS_Arcade*>(train->TrainARS.Get());
  // Zero also stands for a train whose ARS is not an ARS_Arcade, so a limit of 0 does not have to
  // mean an order to stop.
  sample.limit = supervision ? static_cast<float>(supervision->CurrentLimit()) : 0.0f;
  const Systems::ITrainController* controller = train->TrainController.Get();
  const int position = controller ? controller->Position() : 0;
  // Braking positions are negative: position -3 is stored as stage 3, while position 2 or a
  // missing controller gives 0.
  sample.brake = static_cast<std::int16_t>(std::clamp(-position, 0, 127));

  // Compared with the previous step, not the last stored reading, so this must come before m_last
  // is overwritten.
  const bool changed =
      m_samples.empty() || sample.limit != m_last.limit || sample.brake != m_last.brake;
  // Set before the announcements are added, because AddEvent takes its distance from m_last.
  m_last = sample;
  // Announcements pressed since the last step, where the train is now.
  const auto& journal = m_journal.Events();
  for (; m_journalSeen < journal.size(); ++m_journalSeen)
    if (journal[m_journalSeen].action == ControlAction::Announcer)
      AddEvent(EventKind::Announcement);
  // The count goes down on every step, and a change stores at once and restarts it. Readings at
  // steps 1 and 6 would be followed by 11, but a change at step 8 stores 8 and moves the next
  // regular one to 13.
  if (--m_stepsToSample > 0 && !changed) return;
  m_stepsToSample = kStepsPerSample;
  m_samples.push_back(sample);
}

// The time is the present one, but the distance is that of the last physics step, or 0 before the
// first reading.
void DriveTape::AddEvent(EventKind kind, PenaltyType penalty) {
  if (!m_recording) return;
  const float time = static_cast<float>(m_world.GetTime().fixedTime - m_startTime);
  m_events.push_back({kind, time, m_last.distance, penalty});
}

std::string DriveTape::ToCsv() const {
  std::string text = "time,distance,speed,limit,brake,event\n";
  // Readings and marks in the order of time.
  std::size_t next = 0;
  const auto eventName = [](const Event& event) -> std::string {
    switch (event.kind) {
      case EventKind::DoorsOpened:
        return "doorsOpened";
      case EventKind::Announcement:
        return "announcement";
      case EventKind::Penalty:
        return "penalty " + ToString(event.penalty);
    }
    return {};
  };
  for (const Sample& sample : m_samples) {
    // Events up to and including a reading's time go before it. Their speed, limit and brake
    // columns stay empty, which is how ReadCsv knows them.
    for (; next < m_events.size() && m_events[next].time <= sample.time; ++next)
      text += fmt::format("{:.2f},{:.1f},,,,{}\n", m_events[next].time, m_events[next].distance,
                          eventName(m_events[next]));
    text += fmt::format("{:.2f},{:.1f},{:.2f},{:.0f},{},\n", sample.time, sample.distance,
                        sample.speed, sample.limit, static_cast<int>(sample.brake));
  }
  // Events later than the last reading, or all of them when there are no readings.
  for (; next < m_events.size(); ++next)
    text += fmt::format("{:.2f},{:.1f},,,,{}\n", m_events[next].time, m_events[next].distance,
                        eventName(m_events[next]));
  // Platform rows have no time and so begin with a comma, for example ",300.0,,,,platform 5 from
  // 300.0 to 400.0 stop mark 390.0".
  for (const Platform& platform : m_platforms)
    text += fmt::format(
        ",{:.1f},,,,platform {} from {:.1f} to {:.1f}{}\n", platform.start, platform.stationId,
        platform.start, platform.end,
        platform.stopMark ? fmt::format(" stop mark {:.1f}", *platform.stopMark) : std::string());
  return text;
}

// Rows are gathered in local lists and handed to Assign only at the end, so a bad row leaves the
// present tape untouched. The first line is skipped as the header without being checked, and blank
// lines are skipped but still counted in the line number reported.
bool DriveTape::ReadCsv(std::string_view text, std::string& error) {
  std::vector<Sample> samples;
  std::vector<Event> events;
  std::vector<Platform> platforms;
  std::size_t lineNumber = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(at, end - at));
    at = end + 1;
    if (++lineNumber == 1 || line.empty()) continue;
    float time = 0.0f, distance = 0.0f, speed = 0.0f, limit = 0.0f, start = 0.0f, stop = 0.0f;
    int brake = 0;
    unsigned station = 0;
    char name[40] = {};
    // Only a reading yields five numbers: an event row stops at its empty speed column after two,
    // and a platform row fails at its leading comma.
    if (std::sscanf(line.c_str(), "%f,%f,%f,%f,%d,", &time, &distance, &speed, &limit, &brake) ==
        5) {
      samples.push_back({time, distance, speed, limit, static_cast<std::int16_t>(brake)});
    } else if (std::sscanf(line.c_str(), ",%*f,,,,platform %u from %f to %f", &station, &start,
                           &distance) == 3) {
      // For this kind of row, distance holds the platform's end.
      Platform platform{static_cast<std::uint16_t>(station), start, distance, std::nullopt};
      if (const std::size_t mark = line.find(" stop mark "); mark != std::string::npos)
        if (std::sscanf(line.c_str() + mark, " stop mark %f", &stop) == 1) platform.stopMark = stop;
      platforms.push_back(platform);
    } else if (std::sscanf(line.c_str(), "%f,%f,,,,%39s", &time, &distance, name) == 3) {
      const std::string kind = name;
      Event event{EventKind::DoorsOpened, time, distance, PenaltyType::None};
      if (kind == "announcement") event.kind = EventKind::Announcement;
      // The %39s above stops at a space, so a penalty row gives just "penalty" and its type is
      // read by a second scan.
      if (kind == "penalty") {
        event.kind = EventKind::Penalty;
        char penalty[40] = {};
        if (std::sscanf(line.c_str(), "%*f,%*f,,,,penalty %39s", penalty) == 1)
          event.penalty = PenaltyFromName(penalty);
      }
      events.push_back(event);
    } else {
      error = fmt::format("line {} is not a tape row: {}", lineNumber, line);
      return false;
    }
  }
  Assign(std::move(samples), std::move(events), std::move(platforms));
  return true;
}

}  // namespace Kovrail
