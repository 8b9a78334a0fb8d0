/*
 * Turns the controller position into a change of the train's speed, one Calculate call at a time.
 * A step picks the table entry, notices a position change and runs the assembly countdown, then
 * updates the supervision latch, applies traction or braking, and lets the brake cylinder act
 * last. The order matters: a delay drawn in this step already holds back its effort, and a latch
 * set in this step already blocks its traction. SetPosition only stores a number, and its effects
 * appear at the next Calculate.
 */
#include "game/systems/ArcadeController.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtils.h"
#include "game/systems/BrakeCylinderEffect.h"
#include "game/train/BaseTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::ArcadeController, "Kovrail.Systems.ArcadeController",
                      Kovrail::Systems::BaseSystem)
KOVRAIL_REGISTER_TYPE(Kovrail::Systems::ArcadeController::ControllerSpeed,
                      "Kovrail.Systems.ArcadeController.ControllerSpeed", void)

namespace Kovrail::Systems {

namespace {

// A curve value of 1 is 10 km/h per second.
constexpr float CurveScale = 10.0f;

}  // namespace

void ArcadeController::ControllerSpeed::Reflect(engine::TypeBuilder<ControllerSpeed>& type) {
  type.Field("position", &ControllerSpeed::position)
      .Field("accelerationCurve", &ControllerSpeed::accelerationCurve);
}

void ArcadeController::Reflect(engine::TypeBuilder<ArcadeController>& type) {
  type.Field("_maxForwardPosition", &ArcadeController::_maxForwardPosition)
      .Field("_maxBackwardPosition", &ArcadeController::_maxBackwardPosition)
      .Field("targetSpeeds", &ArcadeController::targetSpeeds)
      .Field("maxSpeed", &ArcadeController::maxSpeed, 1.0f, 400.0f)
      .Field("_controllerChangeTime", &ArcadeController::_controllerChangeTime);
}

void ArcadeController::Init(BaseTrain* train) {
  BaseSystem::Init(train);
  _pneumatic = train ? train->GetGameObject().GetComponent<ITrainPneumatic>() : nullptr;
  _ars = GetComponent<ITrainARS>();
  m_reverserPosition = static_cast<int>(Kovrail::ReverserPosition::Forward);
}

void ArcadeController::Calculate() {
  BaseTrain* train = Train();
  if (!train) return;
  const float dt = engine::Time::DeltaTime();
  const ITrainARS* ars = _ars.Get();
  const bool overspeeding = ars && ars->IsOverspeeding();
  const bool vz1Ineffective = ars && ars->VZ1Ineffective();

  LookUpTargetSpeed();
  // The latch as the previous step left it.
  if (_controllerBlockedByArs && vz1Ineffective && !targetSpeeds.empty())
    _targetSpeed = targetSpeeds.front();

  NoticePositionChange();
  if (_currentTime > 0.0f) _currentTime -= dt;

  // At a non-zero position the engine runs once the countdown is over; at 0 it runs only while VZ1
  // is reported ineffective. Open doors or a neutral reverser stop it in both cases.
  m_engineRunning = m_reverserPosition != static_cast<int>(Kovrail::ReverserPosition::Neutral) &&
                    train->DoorsState == DoorState::Closed &&
                    (_currentTime <= 0.0f || m_position == 0) &&
                    (vz1Ineffective || m_position != 0);

  UpdateSupervisionLatch(overspeeding, vz1Ineffective);
  if (_currentTime <= 0.0f) ApplyEffort(dt, overspeeding);

  const ITrainPneumatic* pneumatic = _pneumatic.Get();
  // The cylinder acts even during the countdown and adds to any braking above: at a pressure of
  // 2.5 and a step of 0.02 s it takes off 0.25 km/h. Without pneumatics the pressure counts as 0.
  train->Speed = SpeedAfterBrakeCylinder(train->Speed,
                                         pneumatic ? pneumatic->BrakeCylinderPressure() : 0.0f, dt);
}

void ArcadeController::LookUpTargetSpeed() {
  // A position missing from the table keeps the entry in force.
  auto match = std::find_if(targetSpeeds.begin(), targetSpeeds.end(),
                            [this](const ControllerSpeed& s) { return s.position == m_position; });
  if (match != targetSpeeds.end()) _targetSpeed = *match;
}

void ArcadeController::NoticePositionChange() {
  if (m_position == _lastControllerPosition) return;
  const auto drawDelay = [this] {
    return engine::Random::Range(_controllerChangeTime.x, _controllerChangeTime.y);
  };
  // Returning to 0 draws a delay too. If that gives 1.5 s and the driver leaves 0 after 0.5 s, the
  // remaining 1 s applies; after 2 s at 0 a new delay is drawn.
  if (m_position == 0 || (_lastControllerPosition == 0 && _currentTime <= 0.0f))
    _currentTime = drawDelay();
  // Between two non-zero positions, or back out of 0 while a countdown still runs, the
  // running countdown applies.
  const int old = _lastControllerPosition;
  _lastControllerPosition = m_position;
  // Listeners hear of the change here, not in SetPosition, so moving from 0 through 1 to 2 between
  // two steps raises one event, from 0 to 2.
  m_positionChanged.Raise(old, m_position);
}

void ArcadeController::UpdateSupervisionLatch(bool overspeeding, bool vz1Ineffective) {
  // Once set, the latch holds until the driver returns the controller to 0; it is not set
  // while braking.
  const bool reevaluate = _controllerBlockedByArs ? m_position == 0 : m_position >= 0;
  // Returning to 0 does not clear the latch by itself: it stays set while overspeed and an
  // ineffective VZ1 are both still reported.
  if (reevaluate) _controllerBlockedByArs = overspeeding && vz1Ineffective;
}

void ArcadeController::ApplyEffort(float dt, bool overspeeding) {
  // Calculate, the only caller, has already returned when there is no train.
  BaseTrain& train = *Train();
  const int p = _targetSpeed.position;
  const float c = _targetSpeed.accelerationCurve.Evaluate(train.Speed / maxSpeed);
  // The largest change of speed in this step: a curve value of 0.5 is 5 km/h per second, or 0.1
  // km/h in a step of 0.02 s.
  const float d = dt * c * CurveScale;
  // Overspeed without the latch fails this test and the next one at a positive position, so the
  // train coasts rather than brakes.
  if (p >= 1 && !overspeeding && !_controllerBlockedByArs) {
    // Above maxSpeed (downhill) this pulls the speed back toward it.
    if (train.DoorsState == DoorState::Closed)
      train.Speed = engine::MathUtils::MoveTowards(train.Speed, maxSpeed, d);
  } else if (p < 0 || _controllerBlockedByArs) {
    train.Speed = engine::MathUtils::MoveTowards(train.Speed, 0.0f, d);
  }
  // Otherwise the train coasts.
}

}  // namespace Kovrail::Systems
