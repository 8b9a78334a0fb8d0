#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/drive/TrackProfile.h"

namespace Kovrail {

class Announcer;
class ControlJournal;
class PlayerTrain;
class Route;
class Station;
namespace Systems {
class ITrainController;
class ITrainARS;
}  // namespace Systems

// A competent driver for the player's train, for headless runs and demonstrations. It
// keeps under the speed code with a margin and slows down before a lower code ahead,
// stops aligned at every platform (at the stop mark where the computer trains stop),
// plays the arrival announcement before opening the doors on the platform side, waits
// for boarding, plays the departure announcement, closes the doors and leaves, and stops
// short of a train ahead until the track clears. It drives only through what a player
// has: the controller position, the doors and announcer buttons.
//
// Put it on the player's train root once the train is spawned; it reads the route and the
// stations through the game manager. All decisions are made in physics steps, so a run
// with the fixed clock is the same every time.
class Autopilot : public engine::Behaviour {
  KOVRAIL_TYPE(Autopilot)

  enum class Phase {
    Running,       // under way, or waiting behind a train ahead
    Arriving,      // standing at the stop, the arrival announcement not yet started
    OpeningDoors,  // doors commanded open
    Boarding,      // doors open, passengers alighting and boarding
    Announcing,    // departure announcement
    ClosingDoors,  // doors commanded closed
    Finished,      // the end of the line was reached
  };

  // Tuning. Speeds in km/h, distances in metres, times in seconds.
  float CruiseMargin = 3.0f;   // under the code's limit
  float BrakingShare = 0.6f;   // of the strongest brake, used to plan slowing down
  float CodeMargin = 5.0f;     // a lower code is met this far before its point
  float StopTolerance = 1.0f;  // how far from the stop position a stop still counts
  // The last metres to a stop are driven by where each brake position would bring the
  // train to rest, from this distance and under this speed.
  float FinalApproachDistance = 40.0f;
  float FinalApproachSpeed = 15.0f;
  float StopSlack = 0.3f;      // the lightest brake may stop this much short before traction
  float FollowingGap = 40.0f;  // kept behind the first occupied point ahead
  float FollowingRange = 500.0f;
  float MinimumDwell = 8.0f;   // doors open at least this long
  float BoardingQuiet = 3.0f;  // no one boarded for this long: boarding is over
  float MaximumDwell = 90.0f;
  float DoorsTimeout = 20.0f;  // doors that never report are given up on

  Phase CurrentPhase() const { return m_phase; }
  // The station being served (stopped at or approached); 0 between stations.
  std::uint16_t TargetStation() const { return m_targetStation; }
  // Distance of the front head wagon's centre along the line, metres from the start.
  float Position() const { return m_position; }
  // The speed the autopilot aims for at this moment.
  float AllowedSpeed() const { return m_allowedSpeed; }
  const TrackProfile& Track() const { return m_track; }
  // Stations stopped at and served, in order.
  const std::vector<std::uint16_t>& ServedStations() const { return m_served; }

  void Start() override;
  void FixedUpdate() override;

 private:
  struct StopPlan {
    std::uint16_t stationId = 0;  // 0 for the end of the line
    float position = 0.0f;        // where the head wagon's centre stands, metres
  };

  bool Prepare();
  void BuildStops();
  void BuildBrakingTable();
  void UpdatePosition();
  void Drive(float dt);
  void ServeStation(float dt);
  float ComputeAllowedSpeed(float& planDeceleration);
  // The highest speed from which the train can still slow to `target` within `distance`.
  float SpeedBefore(float distance, float target) const;
  int ChoosePosition(float speed, float allowed, float planDeceleration);
  std::optional<int> FinalApproachPosition(float speed, float dt) const;
  // Metres to standstill with the controller held at a brake position from now on.
  float StoppingDistance(int position, float speed, float dt) const;
  int BrakeFor(float speed, float deceleration) const;
  float BrakeDeceleration(int position, float speed) const;  // km/h per second
  float PlannedBraking(int strongest, float speed) const;
  int CurrentLimit() const;
  bool AllDoorsClosed() const;
  Station* CurrentStation() const;
  Announcer* CabAnnouncer() const;
  bool ArrivalAnnounced() const;
  bool DepartureAnnounced() const;
  bool AnnouncerBusy() const;
  bool BoardingStarted() const;
  void PressAnnouncer();
  // What a driver's hand does, noted in the drive's control journal.
  void SetControllerPosition(int position);
  void ToggleDoors();
  void SetPhase(Phase phase);

  engine::Ref<PlayerTrain> m_train;
  ControlJournal* m_journal = nullptr;  // the world's, which outlives its objects
  engine::Ref<Systems::ITrainController> m_controller;
  engine::Ref<Systems::ITrainARS> m_ars;
  Route* m_route = nullptr;
  TrackProfile m_track;
  std::vector<StopPlan> m_stops;  // ahead, in order; the end of the line last
  std::size_t m_nextStop = 0;
  std::vector<std::uint16_t> m_served;
  // Braking distance from each whole km/h down to 0 with the planned deceleration, metres.
  std::vector<float> m_brakingDistance;
  bool m_prepared = false;

  Phase m_phase = Phase::Running;
  float m_phaseTime = 0.0f;
  float m_sinceBoarding = 0.0f;
  float m_sincePress = 0.0f;
  std::int32_t m_lastTotalPassengers = 0;
  bool m_pressedForArrival = false;
  bool m_pressedForDeparture = false;
  std::uint16_t m_targetStation = 0;
  float m_position = 0.0f;     // head wagon centre
  float m_frontOffset = 0.0f;  // leading bogie ahead of the head wagon centre
  float m_allowedSpeed = 0.0f;
  std::optional<float> m_blockedAt;  // first occupied point ahead
  int m_stepsToOccupancyCheck = 0;
  int m_lastControllerPosition = 0;
};

}  // namespace Kovrail
