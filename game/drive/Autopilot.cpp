#include "game/drive/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "game/core/ControlJournal.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/route/RoutePoint.h"
#include "game/rules/Announcer.h"
#include "game/systems/ARS_Arcade.h"
#include "game/systems/ArcadeController.h"
#include "game/systems/ArcadePneumatic.h"
#include "game/systems/BrakeCylinderEffect.h"
#include "game/systems/M110_ArcadeController.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/world/Passenger.h"
#include "game/world/Platform.h"
#include "game/world/Station.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Autopilot, "Kovrail.Autopilot", void)

namespace Kovrail {

namespace {

using Signalling::ALSCode;

constexpr float kStandingSpeed = 0.05f;  // km/h: doors open only below this
constexpr float kPressInterval = 0.5f;   // seconds between announcer presses
constexpr float kAnnouncerPatience = 30.0f;
constexpr int kOccupancyCheckSteps = 10;
constexpr float kLowestPlannedBraking = 0.8f;  // km/h per second
constexpr int kTableSpeeds = 160;              // km/h covered by the braking table
constexpr float kStopPrecision = 0.05f;        // metres
constexpr float kBrakeKeepWindow = 0.15f;      // metres short of the mark
constexpr float kLongestStop = 30.0f;          // seconds looked ahead for a stop
// How fast the pneumatics fill and empty the brake cylinder, pressure per second.
constexpr float kVZ1FillRate = 0.5f;
constexpr float kVZ2FillRate = 1.0f;
constexpr float kReleaseRate = 1.0f;

// The limit of a code the way the supervision reads it: the highest bit decides.
int LimitOfCode(ALSCode code, const std::vector<std::int32_t>& limits, int fallback) {
  const auto bits = static_cast<unsigned>(code);
  for (int bit = 5; bit >= 0; --bit)
    if ((bits & (1u << bit)) && static_cast<std::size_t>(bit) < limits.size()) return limits[bit];
  return fallback;
}

}  // namespace

void Autopilot::Reflect(engine::TypeBuilder<Autopilot>& type) {
  type.Field("CruiseMargin", &Autopilot::CruiseMargin)
      .Field("BrakingShare", &Autopilot::BrakingShare)
      .Field("CodeMargin", &Autopilot::CodeMargin)
      .Field("StopTolerance", &Autopilot::StopTolerance)
      .Field("FinalApproachDistance", &Autopilot::FinalApproachDistance)
      .Field("FinalApproachSpeed", &Autopilot::FinalApproachSpeed)
      .Field("StopSlack", &Autopilot::StopSlack)
      .Field("FollowingGap", &Autopilot::FollowingGap)
      .Field("FollowingRange", &Autopilot::FollowingRange)
      .Field("MinimumDwell", &Autopilot::MinimumDwell)
      .Field("BoardingQuiet", &Autopilot::BoardingQuiet)
      .Field("MaximumDwell", &Autopilot::MaximumDwell)
      .Field("DoorsTimeout", &Autopilot::DoorsTimeout);
}

void Autopilot::Start() {
  m_journal = &GetGameObject().GetWorld().GetService<ControlJournal>();
  m_train = GetGameObject().GetComponent<PlayerTrain>();
  if (!m_train) {
    engine::Log::Error("Autopilot on '" + GetGameObject().GetName() +
                       "' finds no player train there, disabling...");
    SetEnabled(false);
    return;
  }
  m_prepared = Prepare();
}

bool Autopilot::Prepare() {
  m_controller = m_train->TrainController;
  m_ars = m_train->TrainARS;
  GameManager* manager = GameManager::Instance;
  m_route = manager && manager->route ? manager->route.get() : nullptr;
  HeadWagon* head = m_train->ActiveHeadWagon.Get();
  if (!m_controller || !m_route || !head || !m_track.BuildAhead(*m_route, *head)) return false;
  UpdatePosition();
  BuildStops();
  BuildBrakingTable();
  return true;
}

void Autopilot::BuildStops() {
  m_stops.clear();
  m_nextStop = 0;
  const auto& marks = m_track.Marks();
  std::optional<float> end;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const TrackProfile::Mark& mark = marks[i];
    if (mark.kind == TrackProfile::MarkKind::End && !end) {
      // The end point acts once the leading bogie has passed the point before it.
      const float front =
          std::max(m_track.DistanceBefore(mark.pointId) + 0.5f, mark.distance - 1.5f);
      end = front - m_frontOffset;
    }
    if (mark.kind != TrackProfile::MarkKind::StationStart || mark.stationId == 0) continue;
    const bool seen = std::any_of(m_stops.begin(), m_stops.end(), [&](const StopPlan& stop) {
      return stop.stationId == mark.stationId;
    });
    if (seen) continue;
    // The stop mark of the computer trains, which stop with the head wagon's centre 10 m
    // short of it; without one, just inside the platform zone's exit.
    std::optional<float> position;
    for (std::size_t j = i + 1; j < marks.size() && !position; ++j) {
      const TrackProfile::Mark& next = marks[j];
      if (next.kind == TrackProfile::MarkKind::StopMark) position = next.distance - 10.0f;
      if (next.kind == TrackProfile::MarkKind::StationEnd && next.stationId == mark.stationId)
        position = m_track.DistanceBefore(next.pointId) - m_frontOffset - 5.0f;
      if (next.kind == TrackProfile::MarkKind::StationStart) break;
    }
    if (!position || *position < m_position - StopTolerance) continue;  // behind the train
    m_stops.push_back({mark.stationId, *position});
  }
  std::sort(m_stops.begin(), m_stops.end(),
            [](const StopPlan& a, const StopPlan& b) { return a.position < b.position; });
  // A station stop beyond the end point passes it anyway: the drive finishes there.
  if (end && (m_stops.empty() || m_stops.back().position < *end)) m_stops.push_back({0, *end});
  // Each stop is served once at most: the list of served stations never grows mid-drive.
  m_served.reserve(m_served.size() + m_stops.size());
}

void Autopilot::BuildBrakingTable() {
  const int strongest = m_controller ? -m_controller->MaxBackwardPosition() : -1;
  m_brakingDistance.assign(kTableSpeeds + 1, 0.0f);
  for (int speed = 1; speed <= kTableSpeeds; ++speed) {
    const float middle = static_cast<float>(speed) - 0.5f;
    const float deceleration = PlannedBraking(strongest, middle);
    // v dv / a with v in km/h and a in km/h per second, in metres.
    m_brakingDistance[speed] = m_brakingDistance[speed - 1] + middle / (3.6f * deceleration);
  }
}

float Autopilot::SpeedBefore(float distance, float target) const {
  if (distance <= 0.0f) return target;
  const auto distanceAt = [&](float speed) {
    const float clamped = std::clamp(speed, 0.0f, static_cast<float>(kTableSpeeds));
    const auto below = static_cast<int>(clamped);
    if (below >= kTableSpeeds) return m_brakingDistance.back();
    const float t = clamped - static_cast<float>(below);
    return m_brakingDistance[below] + t * (m_brakingDistance[below + 1] - m_brakingDistance[below]);
  };
  const float wanted = distanceAt(target) + distance;
  auto upper = std::upper_bound(m_brakingDistance.begin(), m_brakingDistance.end(), wanted);
  if (upper == m_brakingDistance.end()) return static_cast<float>(kTableSpeeds);
  const auto index = static_cast<int>(upper - m_brakingDistance.begin());
  const float low = m_brakingDistance[index - 1];
  const float high = m_brakingDistance[index];
  return static_cast<float>(index - 1) + (wanted - low) / std::max(high - low, 1e-6f);
}

// A share of the strongest brake, but not less than a floor that keeps stops short, and
// never more than the strongest brake gives (the M110 brakes gently at speed).
float Autopilot::PlannedBraking(int strongest, float speed) const {
  const float full = BrakeDeceleration(strongest, speed);
  return std::min(std::max(kLowestPlannedBraking, BrakingShare * full), std::max(full, 0.1f));
}

float Autopilot::BrakeDeceleration(int position, float speed) const {
  Systems::ITrainController* controller = m_controller.Get();
  if (auto* arcade = dynamic_cast<Systems::ArcadeController*>(controller)) {
    for (const auto& entry : arcade->targetSpeeds)
      if (entry.position == position)
        return std::abs(entry.accelerationCurve.Evaluate(speed / arcade->maxSpeed)) * 10.0f;
  }
  if (auto* m110 = dynamic_cast<Systems::M110_ArcadeController*>(controller)) {
    const float share = static_cast<float>(std::abs(position)) / 10.0f;
    return m110->_backwardAccelerationCurve.Evaluate(speed / 90.0f) * share * 3.6f;
  }
  const int positions = controller ? std::max(controller->MaxBackwardPosition(), 1) : 1;
  return 3.0f * static_cast<float>(std::abs(position)) / static_cast<float>(positions);
}

int Autopilot::CurrentLimit() const {
  if (auto* ars = dynamic_cast<Systems::ARS_Arcade*>(m_ars.Get())) return ars->CurrentLimit();
  const auto& defaults = Systems::ARS_Arcade::DefaultArsLimits();
  return m_ars ? LimitOfCode(m_ars->CurrentCode(), defaults, defaults[0]) : defaults[0];
}

void Autopilot::UpdatePosition() {
  HeadWagon* head = m_train ? m_train->ActiveHeadWagon.Get() : nullptr;
  if (!head) return;
  float front = 0.0f;
  if (!m_track.Locate(*head, m_position, front)) return;
  m_frontOffset = front - m_position;
}

void Autopilot::FixedUpdate() {
  if (!m_train) return;
  if (!m_prepared && !(m_prepared = Prepare())) return;
  const float dt = engine::Time::DeltaTime();
  m_phaseTime += dt;
  m_sincePress += dt;
  UpdatePosition();
  if (m_phase == Phase::Running) {
    Drive(dt);
  } else {
    ServeStation(dt);
  }
}

void Autopilot::Drive(float dt) {
  const float speed = m_train->Speed;
  m_targetStation = m_nextStop < m_stops.size() ? m_stops[m_nextStop].stationId : 0;

  // The arrival announcement goes out as the train runs into the platform zone.
  if (m_targetStation != 0 && m_train->StationId() == m_targetStation && !m_pressedForArrival &&
      m_sincePress >= kPressInterval) {
    PressAnnouncer();
    m_pressedForArrival = ArrivalAnnounced();
  }

  if (--m_stepsToOccupancyCheck <= 0) {
    m_stepsToOccupancyCheck = kOccupancyCheckSteps;
    m_blockedAt = m_track.FirstOccupied(m_train->Id(), m_position + m_frontOffset + 0.5f,
                                        FollowingRange, 1000);
  }

  float planDeceleration = 0.0f;
  m_allowedSpeed = ComputeAllowedSpeed(planDeceleration);
  const std::optional<int> finalApproach = FinalApproachPosition(speed, dt);
  const int position =
      finalApproach ? *finalApproach : ChoosePosition(speed, m_allowedSpeed, planDeceleration);
  m_lastControllerPosition = position;
  SetControllerPosition(position);

  if (m_nextStop < m_stops.size() && speed < 0.1f &&
      m_stops[m_nextStop].position - m_position < StopTolerance)
    SetPhase(m_targetStation == 0 ? Phase::Finished : Phase::Arriving);
}

float Autopilot::ComputeAllowedSpeed(float& planDeceleration) {
  const int strongest = -m_controller->MaxBackwardPosition();
  const auto cruise = [&](int limit) {
    if (limit <= 0) return 0.0f;
    const float margin = limit <= 20 ? 2.0f : CruiseMargin;
    return std::max(static_cast<float>(limit) - margin, 0.0f);
  };
  float allowed = cruise(CurrentLimit());
  planDeceleration = 0.0f;
  const auto consider = [&](float distance, float target) {
    const float speed = SpeedBefore(distance, target);
    if (speed < allowed) {
      allowed = speed;
      planDeceleration = speed > target + 0.01f ? PlannedBraking(strongest, speed) : 0.0f;
    }
  };

  // Lower codes ahead take effect once the leading bogie passes the point before theirs.
  const auto& limits = Systems::ARS_Arcade::DefaultArsLimits();
  auto* ars = dynamic_cast<Systems::ARS_Arcade*>(m_ars.Get());
  for (const TrackProfile::Mark& mark : m_track.Marks()) {
    if (mark.kind != TrackProfile::MarkKind::SpeedCode || mark.code == ALSCode::None) continue;
    const float at = m_track.DistanceBefore(mark.pointId) - m_frontOffset - CodeMargin;
    if (at < m_position - CodeMargin) continue;
    if (at - m_position > 3000.0f) break;
    const int limit = LimitOfCode(mark.code, ars ? ars->ArsLimits : limits, CurrentLimit());
    consider(at - m_position, cruise(limit));
  }
  if (m_nextStop < m_stops.size()) consider(m_stops[m_nextStop].position - m_position, 0.0f);
  if (m_blockedAt) consider(*m_blockedAt - FollowingGap - m_frontOffset - m_position, 0.0f);
  if (m_nextStop >= m_stops.size()) allowed = 0.0f;  // nowhere left to go
  return allowed;
}

int Autopilot::BrakeFor(float speed, float deceleration) const {
  const int strongest = m_controller->MaxBackwardPosition();
  for (int step = 1; step < strongest; ++step)
    if (BrakeDeceleration(-step, speed) >= deceleration) return -step;
  return -strongest;
}

int Autopilot::ChoosePosition(float speed, float allowed, float planDeceleration) {
  const int strongest = m_controller->MaxBackwardPosition();
  const int fullTraction = m_controller->MaxForwardPosition();
  const int limit = CurrentLimit();
  // The supervision's verdicts come first: brake until just under the limit, then neutral,
  // which its brake routine and the controller's latch wait for.
  if (m_ars && m_ars->IsOverspeeding())
    return speed >= static_cast<float>(limit) - 1.0f ? -strongest : 0;
  if (m_ars && m_ars->VZ1Ineffective()) return 0;
  if (allowed <= 0.05f) return speed > 0.5f ? BrakeFor(speed, 3.0f) : -1;  // hold with VZ1

  const float error = speed - allowed;
  const bool braking = m_lastControllerPosition < 0;
  const bool pulling = m_lastControllerPosition > 0;
  int position = 0;
  if (error > 0.0f) {
    // A drift over the cruise speed coasts back (the limit is CruiseMargin above); a
    // planned slowdown brakes as hard as the plan plus the error asks.
    if (planDeceleration <= 0.0f && error < 1.5f && !braking)
      position = 0;
    else
      position = BrakeFor(speed, planDeceleration + error);
  } else if (braking && planDeceleration > 0.0f && error > -3.0f) {
    // Leaving a brake position through neutral costs the controller's scheme assembly
    // time, so a planned slowdown keeps the lightest brake while slightly under the plan.
    position = BrakeFor(speed, std::max(planDeceleration + error, 0.0f));
  } else if (error > (pulling ? -0.3f : -1.5f)) {
    position = 0;
  } else {
    const bool creeping = allowed < 12.0f;
    position = creeping ? std::max(1, fullTraction / 3) : fullTraction;
  }
  // Neutral while creeping lets the supervision's stopping brake count down.
  if (position == 0 && speed > 0.1f && speed < 6.0f) position = error > -0.5f ? -1 : 1;
  return position;
}

// Below the supervision's low speed every brake position also gets the air brake, which
// the braking plan does not know: followed to the end, the plan stops the train short.
// So the last metres are decided afresh on every step from where each position would
// bring the train to rest: the lightest position that stops it at the mark, or a little
// traction while even the lightest would stop it short. Never through neutral, which
// would cost the 81-717 its brake for the scheme assembly time.
std::optional<int> Autopilot::FinalApproachPosition(float speed, float dt) const {
  if (m_nextStop >= m_stops.size() || speed > FinalApproachSpeed || dt <= 0.0f) return std::nullopt;
  if (m_ars && (m_ars->IsOverspeeding() || m_ars->VZ1Ineffective())) return std::nullopt;
  const float remaining = m_stops[m_nextStop].position - m_position;
  if (remaining > FinalApproachDistance) return std::nullopt;
  if (m_blockedAt && *m_blockedAt - FollowingGap - m_frontOffset - m_position < remaining)
    return std::nullopt;  // a train ahead is the nearer stop
  const int strongest = m_controller->MaxBackwardPosition();
  if (speed < 0.1f && remaining < StopTolerance) return -1;  // at the mark: hold
  const bool pulling = m_lastControllerPosition > 0;
  const float lightest = StoppingDistance(-1, speed, dt);
  if (lightest < remaining - (pulling ? kStopPrecision : StopSlack)) return 1;
  // A brake that still stops the train close enough is kept: no lever flapping.
  const int current = m_lastControllerPosition;
  if (current < -1 && current >= -strongest) {
    const float stop = StoppingDistance(current, speed, dt);
    if (stop <= remaining + kStopPrecision && stop >= remaining - kBrakeKeepWindow) return current;
  }
  for (int step = 1; step < strongest; ++step)
    if (StoppingDistance(-step, speed, dt) <= remaining + kStopPrecision) return -step;
  return -strongest;
}

float Autopilot::StoppingDistance(int position, float speed, float dt) const {
  const ITrainPneumatic* pneumatic = m_train->TrainPneumatic.Get();
  const auto* arcadePneumatic = dynamic_cast<const Systems::ArcadePneumatic*>(pneumatic);
  const auto* supervision = dynamic_cast<const Systems::ARS_Arcade*>(m_ars.Get());
  const float lowSpeed = supervision ? supervision->AntiSlideMaxSpeed : 0.0f;
  const float vz1 = arcadePneumatic ? arcadePneumatic->VZ1Pressure : 0.0f;
  const float vz2 = arcadePneumatic ? arcadePneumatic->VZ2Pressure : 0.0f;
  bool vz1Set = arcadePneumatic && arcadePneumatic->SetVZ1;
  const bool vz2Set = arcadePneumatic && arcadePneumatic->SetVZ2;
  float cylinder = pneumatic ? pneumatic->BrakeCylinderPressure() : 0.0f;
  const float gradient = m_train->GradientAcceleration();
  float distance = 0.0f;
  for (float time = 0.0f; speed > 0.0f && time < kLongestStop; time += dt) {
    speed = std::max(0.0f, speed + (gradient - BrakeDeceleration(position, speed)) * dt);
    speed = Systems::SpeedAfterBrakeCylinder(speed, cylinder, dt);
    distance += speed / 3.6f * dt;
    vz1Set = vz1Set || speed < lowSpeed;
    if (vz2Set)
      cylinder = engine::MathUtils::MoveTowards(cylinder, vz2, kVZ2FillRate * dt);
    else if (vz1Set)
      cylinder = engine::MathUtils::MoveTowards(cylinder, vz1, kVZ1FillRate * dt);
    else
      cylinder = engine::MathUtils::MoveTowards(cylinder, 0.0f, kReleaseRate * dt);
  }
  return distance;
}

void Autopilot::ServeStation(float dt) {
  (void)dt;
  m_allowedSpeed = 0.0f;
  const float speed = m_train->Speed;
  // Standing: the lightest brake position keeps the supervision's holding brake applied.
  int position = speed > 0.5f ? -m_controller->MaxBackwardPosition() : -1;

  switch (m_phase) {
    case Phase::Arriving:
      if (!ArrivalAnnounced() && m_phaseTime < 5.0f) {
        if (m_sincePress >= kPressInterval) PressAnnouncer();
      } else if (speed < kStandingSpeed && AllDoorsClosed()) {
        ToggleDoors();
        SetPhase(Phase::OpeningDoors);
      }
      break;
    case Phase::OpeningDoors:
      if (m_train->DoorsState == DoorState::Open) {
        m_lastTotalPassengers = m_train->TotalPassengers;
        m_sinceBoarding = 0.0f;
        SetPhase(Phase::Boarding);
      } else if (m_phaseTime > DoorsTimeout) {
        SetPhase(Phase::Announcing);
      }
      break;
    case Phase::Boarding:
      m_sinceBoarding += dt;
      if (m_train->TotalPassengers != m_lastTotalPassengers) {
        m_lastTotalPassengers = m_train->TotalPassengers;
        m_sinceBoarding = 0.0f;
      }
      if ((m_phaseTime >= MinimumDwell && BoardingStarted() && m_sinceBoarding >= BoardingQuiet) ||
          m_phaseTime >= MaximumDwell)
        SetPhase(Phase::Announcing);
      break;
    case Phase::Announcing:
      if (!DepartureAnnounced() && m_phaseTime < kAnnouncerPatience) {
        if (m_sincePress >= kPressInterval) PressAnnouncer();
      } else if (!AnnouncerBusy() || m_phaseTime >= 2.0f * kAnnouncerPatience) {
        if (m_train->DoorsState == DoorState::Open) ToggleDoors();
        SetPhase(Phase::ClosingDoors);
      }
      break;
    case Phase::ClosingDoors:
      if (AllDoorsClosed() && m_train->DoorsState != DoorState::Open) {
        m_served.push_back(m_targetStation);
        ++m_nextStop;
        m_pressedForArrival = false;
        m_pressedForDeparture = false;
        SetPhase(Phase::Running);
        position = std::max(1, m_controller->MaxForwardPosition() / 3);
      } else if (m_phaseTime > DoorsTimeout && m_train->DoorsState == DoorState::Open) {
        ToggleDoors();
        m_phaseTime = 0.0f;
      }
      break;
    case Phase::Finished:
    case Phase::Running:
      break;
  }
  m_lastControllerPosition = position;
  SetControllerPosition(position);
}

void Autopilot::SetPhase(Phase phase) {
  m_phase = phase;
  m_phaseTime = 0.0f;
}

bool Autopilot::AllDoorsClosed() const {
  return std::all_of(m_train->Wagons.begin(), m_train->Wagons.end(),
                     [](const Wagon* wagon) { return wagon->DoorsState() == DoorState::Closed; });
}

Station* Autopilot::CurrentStation() const {
  GameManager* manager = GameManager::Instance;
  const std::uint16_t id = m_train->StationId();
  return manager && id != 0 ? manager->GetStation(id) : nullptr;
}

void Autopilot::PressAnnouncer() {
  m_sincePress = 0.0f;
  if (m_phase == Phase::Announcing)
    m_pressedForDeparture = true;
  else
    m_pressedForArrival = true;
  m_journal->Note(ControlSource::Autopilot, ControlAction::Announcer);
  m_train->PlayAnnouncer();
}

void Autopilot::SetControllerPosition(int position) {
  m_journal->NoteController(ControlSource::Autopilot, position);
  m_controller->SetPosition(position);
}

void Autopilot::ToggleDoors() {
  m_journal->Note(ControlSource::Autopilot, ControlAction::Doors);
  m_train->ChangeDoorsState();
}

Announcer* Autopilot::CabAnnouncer() const {
  HeadWagon* head = m_train->ActiveHeadWagon.Get();
  return head ? head->GetGameObject().GetComponent<Announcer>() : nullptr;
}

// The announcer's own flags say whether a press was taken; a cab without our announcer
// has nothing to wait for once the button was pressed.
bool Autopilot::ArrivalAnnounced() const {
  const Announcer* announcer = CabAnnouncer();
  return announcer ? announcer->ArrivalPlayed : m_pressedForArrival;
}

bool Autopilot::DepartureAnnounced() const {
  const Announcer* announcer = CabAnnouncer();
  return announcer ? announcer->DepartmentPlayed : m_pressedForDeparture;
}

bool Autopilot::AnnouncerBusy() const {
  const Announcer* announcer = CabAnnouncer();
  return announcer && announcer->AnnouncerSource && announcer->AnnouncerSource->IsPlaying();
}

// Boarding is over once the platform has started it and every passenger it handed the
// train has come aboard (or given up: its list entry is emptied either way).
bool Autopilot::BoardingStarted() const {
  Station* station = CurrentStation();
  Platform* platform = station ? station->GetActivePlatform() : nullptr;
  if (!platform || platform->LastStation || platform->ArrivedTrain() != m_train.Get()) return true;
  if (!platform->IsBoarded) return false;
  if (!platform->SpawnedPassengers) return true;
  return std::none_of(platform->SpawnedPassengers->begin(), platform->SpawnedPassengers->end(),
                      [&](const engine::Ref<Passenger>& passenger) {
                        return passenger && passenger->ArrivedTrain() == m_train.Get();
                      });
}

}  // namespace Kovrail
