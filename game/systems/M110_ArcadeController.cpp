/*
 * Turns the controller position into a change of the train's speed, once per Calculate. Overspeed
 * outranks the driver's position, and the brake cylinder's effect is applied last, to the speed
 * that traction or braking has just produced.
 */
#include "game/systems/M110_ArcadeController.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/systems/BrakeCylinderEffect.h"
#include "game/train/BaseTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::M110_ArcadeController,
                      "Kovrail.Systems.M110_ArcadeController", Kovrail::Systems::BaseSystem)

namespace Kovrail::Systems {

namespace {

// The speed the relative speed of the curves is measured against, km/h.
constexpr float ReferenceSpeed = 90.0f;
// m/s^2 to km/h per second.
constexpr float MetresPerSecondSquaredToKmhPerSecond = 3.6f;

}  // namespace

void M110_ArcadeController::Reflect(engine::TypeBuilder<M110_ArcadeController>& type) {
  type.Field("_forwardAccelerationCurve", &M110_ArcadeController::_forwardAccelerationCurve)
      .Field("_backwardAccelerationCurve", &M110_ArcadeController::_backwardAccelerationCurve);
}

void M110_ArcadeController::Init(BaseTrain* train) {
  BaseSystem::Init(train);
  Pneumatic = GetComponent<ITrainPneumatic>();
  _ars = GetComponent<ITrainARS>();
}

void M110_ArcadeController::Calculate() {
  BaseTrain* train = Train();
  if (!train) return;
  const float dt = engine::Time::DeltaTime();

  // SetPosition only stores the value; listeners hear of it here. Several moves between two calls
  // arrive as one change, and a move that returns to the old position isn't reported.
  if (m_position != _lastControllerPosition) {
    const int old = _lastControllerPosition;
    _lastControllerPosition = m_position;
    m_positionChanged.Raise(old, m_position);
  }

  const ITrainARS* ars = _ars.Get();
  const bool overspeeding = ars && ars->IsOverspeeding();
  const float t = train->Speed / ReferenceSpeed;
  // Negative in brake positions: -5 gives -0.5, which turns the positive deceleration curve into a
  // loss of speed.
  const float share = static_cast<float>(m_position) / static_cast<float>(MaxPosition);
  float a = 0.0f;  // km/h per second
  // Traction needs closed doors and no overspeed, while braking works regardless of the doors;
  // position 0 adds nothing. At position 5 a curve value of 0.3 gives 0.3 * 0.5 * 3.6 = 0.54 km/h
  // per second.
  if (m_position >= 1 && !overspeeding && train->DoorsState == DoorState::Closed)
    a = _forwardAccelerationCurve.Evaluate(t) * share * MetresPerSecondSquaredToKmhPerSecond;
  else if (m_position < 0)
    a = _backwardAccelerationCurve.Evaluate(t) * share * MetresPerSecondSquaredToKmhPerSecond;
  // Replaces whatever the position gave, without the share, so even a traction position brakes in
  // full.
  if (overspeeding)
    a = -MetresPerSecondSquaredToKmhPerSecond * _backwardAccelerationCurve.Evaluate(t);

  train->Speed += a * dt;
  // Also keeps the speed a magnitude after braking past standstill.
  const ITrainPneumatic* pneumatic = Pneumatic.Get();
  train->Speed = SpeedAfterBrakeCylinder(train->Speed,
                                         pneumatic ? pneumatic->BrakeCylinderPressure() : 0.0f, dt);
}

}  // namespace Kovrail::Systems
