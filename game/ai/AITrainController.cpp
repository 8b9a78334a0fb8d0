#include "game/ai/AITrainController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtils.h"
#include "game/ai/TrackAheadWatch.h"
#include "game/core/Utils.h"
#include "game/route/Route.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AI::AITrainController, "Kovrail.AI.AITrainController",
                      Kovrail::Systems::BaseSystem)

namespace Kovrail::AI {

namespace {

// Within this many metres past the stop-short distance the approach no longer restarts a
// standing train.
constexpr float kRestartMargin = 5.0f;
// Below this speed an approaching train that is still far from its target runs free again.
constexpr float kRestartSpeed = 10.0f;
// Below this speed the approach ends at rest, km/h. The ease-out only tends to zero, and far
// from the scene origin the last fractions of a millimetre per frame are lost to float
// precision: the train would stop closing in and creep in place forever. The floating origin
// does not help here: it keeps only the train it watches near the origin, and a computer
// train at the other end of a line still stands kilometres away from it.
constexpr float kRestSpeed = 0.3f;
// Code flags by bit number: only these six have a target speed.
constexpr int kCodeBits = 6;

}  // namespace

void AITrainController::Reflect(engine::TypeBuilder<AITrainController>& type) {
  type.Field("ArsLimits", &AITrainController::ArsLimits)
      .Field("_accelerationSpeed", &AITrainController::_accelerationSpeed);
}

void AITrainController::Init(BaseTrain* train) {
  BaseSystem::Init(train);
  _train = train;
  _trainArs = GetComponent<Systems::ITrainARS>();
  _alsSubscription = {};
  if (Systems::ITrainARS* ars = _trainArs.Get())
    _alsSubscription = ars->AlsCodeChanged().Subscribe(
        [this](Signalling::ALSCode code) { OnAlsCodeChanged(code); });
  _routeMoved = {};
  if (Route* route = TrackAheadWatch::DriveRoute())
    _routeMoved = route->Moved.Subscribe([this](glm::vec3 offset) {
      if (targetPoint) *targetPoint -= offset;
    });
}

void AITrainController::OnAlsCodeChanged(Signalling::ALSCode newCode) {
  const int lowest = Utils::GetMinSetFlagValue(newCode);
  int bit = 0;
  while (bit < kCodeBits && (1 << bit) != lowest) ++bit;
  if (bit == kCodeBits) return;  // None: nothing to go by
  // A shorter authored table has no speed for this code; keep the one in force.
  if (bit >= static_cast<int>(ArsLimits.size())) return;
  targetSpeed = static_cast<float>(ArsLimits[static_cast<std::size_t>(bit)]);
  if (firstGotAls) return;
  firstGotAls = true;
  if (BaseTrain* train = _train.Get()) train->Speed = targetSpeed;
}

void AITrainController::Calculate() {
  BaseTrain* train = _train.Get();
  if (!train) return;
  const float dt = engine::Time::DeltaTime();
  const std::optional<float> distance =
      targetPoint ? DistanceFromHead(*targetPoint) : std::optional<float>();
  if (!distance) {
    MoveTowardTargetSpeed(*train, dt);
    return;
  }
  const float remaining = *distance - StopShortDistance;
  if (remaining > kRestartMargin && train->Speed < kRestartSpeed) {
    MoveTowardTargetSpeed(*train, dt);
    return;
  }
  // A target set on the spot (no distance to ease over) means standing at it.
  const float eased =
      initialDistance > 0.0f ? Utils::EaseOutExpo(remaining / initialDistance) : 0.0f;
  const float speed = initialSpeed * std::clamp(eased, 0.0f, 1.0f);
  train->Speed = speed < kRestSpeed ? 0.0f : speed;
}

void AITrainController::SetTargetPoint(const std::optional<glm::vec3>& point) {
  targetPoint = point;
  if (!point) return;
  BaseTrain* train = _train.Get();
  initialSpeed = train ? train->Speed : 0.0f;
  initialDistance = DistanceFromHead(*point).value_or(0.0f);
}

void AITrainController::MoveTowardTargetSpeed(BaseTrain& train, float seconds) const {
  // Speeding up on a climb, the driver also makes up what the gradient takes from the train
  // between its steps: at its own acceleration alone, a train that stood on a climb steeper
  // than that could never start again.
  float rate = _accelerationSpeed;
  if (train.Speed < targetSpeed)
    rate += std::max(0.0f, -BaseTrain::GradientFactor * train.HeightOfRearAboveFront());
  train.Speed = engine::MathUtils::MoveTowards(train.Speed, targetSpeed, rate * seconds);
}

std::optional<float> AITrainController::DistanceFromHead(const glm::vec3& point) const {
  BaseTrain* train = _train.Get();
  HeadWagon* head = train ? train->ActiveHeadWagon.Get() : nullptr;
  if (!head) return std::nullopt;
  return glm::distance(head->GetTransform().GetPosition(), point);
}

}  // namespace Kovrail::AI
