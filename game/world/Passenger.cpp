/*
 * Walks a waiting figure from its spot on the platform to a train doorway and gives it a place in
 * the wagon. The platform steers it from outside: Board hands over the train, TakeFrom records the
 * slot to empty on arrival, and CanBoard gates the walk. Update picks the wagon and doorway, moves
 * one step and, on arrival, tells the platform and asks the wagon for a place. OnDisable wipes the
 * visit so that the pooled object can be lent again.
 */
#include "game/world/Passenger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtils.h"
#include "game/core/Utils.h"
#include "game/train/PlayerTrain.h"
#include "game/train/Wagon.h"
#include "game/world/IPassengerAnimator.h"
#include "game/world/Platform.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Passenger, "Kovrail.Passenger", void)

namespace Kovrail {

namespace {

constexpr float kWalkSpeed = 1.0f;            // metres per second
constexpr float kArrivedSqrDistance = 0.01f;  // within 0.1 m of the doorway

bool TakesPassengers(const Wagon& wagon) {
  return wagon.FreePlaces > 0 && wagon.CanPlacePassengers;
}

}  // namespace

// Everything of a passenger is play state; the template carries only the component.
void Passenger::Reflect(engine::TypeBuilder<Passenger>&) {}

void Passenger::Awake() {
  Transform = &GetTransform();
  _animator = GetComponent<World::IPassengerAnimator>();
}

void Passenger::OnEnable() {
  if (World::IPassengerAnimator* animator = _animator.Get()) {
    animator->SetEnabled(true);
    animator->SetIsSitting(false);
  }
}

// The subscribers and the platform handle are not touched here; the platform clears them through
// ClearListeners before it returns the object.
void Passenger::OnDisable() {
  IsWalking = false;
  InTrain = false;
  // A passenger back in the pool forgets the visit: the next platform that takes it hands
  // it a train of its own, or none.
  _arrivedTrain.Reset();
  CanBoard = false;
  Target.Reset();
  FreeWagonIndex = -1;
  if (World::IPassengerAnimator* animator = _animator.Get()) animator->SetEnabled(false);
}

// Only stores the handle; the walk starts in Update once CanBoard is true as well.
void Passenger::Board(PlayerTrain* train) { _arrivedTrain = train; }

void Passenger::TakeFrom(Platform& platform, std::size_t slot) {
  _takenFrom = &platform;
  _takenSlot = slot;
}

void Passenger::ClearListeners() {
  OnPassengerCame.Clear();
  _takenFrom = nullptr;
}

void Passenger::StopWalking() {
  IsWalking = false;
  if (World::IPassengerAnimator* animator = _animator.Get()) animator->SetIsWalking(false);
}

void Passenger::Sit() {
  if (World::IPassengerAnimator* animator = _animator.Get()) animator->SetIsSitting(true);
}

int Passenger::FindFreeWagon(PlayerTrain* train) {
  if (!train || train->Wagons.empty()) return -1;
  const std::vector<Wagon*>& wagons = train->Wagons;
  const int nearest = Utils::FindNearestIndex(Transform, wagons);
  if (nearest < 0) return -1;
  if (TakesPassengers(*wagons[static_cast<std::size_t>(nearest)])) return nearest;
  const int last = static_cast<int>(wagons.size()) - 1;
  if (last == 0) return -1;
  int lower = nearest;
  int upper = nearest;
  // Widens by one wagon to each side per pass, clamped at the ends, trying the lower index first.
  // With five wagons and nearest 1 it tries 0 and 2, then 0 and 3, then 0 and 4, and ends there.
  while (lower != 0 || upper != last) {
    lower = std::max(lower - 1, 0);
    upper = std::min(upper + 1, last);
    if (TakesPassengers(*wagons[static_cast<std::size_t>(lower)])) return lower;
    if (TakesPassengers(*wagons[static_cast<std::size_t>(upper)])) return upper;
  }
  return -1;
}

void Passenger::Update() {
  // The plain flags first: most passengers (all those seated in trains) stop there, without
  // looking through their handles every frame.
  if (CanBoard && IsWalking && Target) {
    if (World::IPassengerAnimator* animator = _animator.Get()) animator->SetIsWalking(true);
  }

  if (InTrain) return;
  PlayerTrain* train = _arrivedTrain.Get();
  if (!train) return;

  // Chosen anew on each update, so a wagon that fills up during the walk is swapped for another.
  FreeWagonIndex = FindFreeWagon(train);
  if (FreeWagonIndex == -1 || !CanBoard) {
    // The train handle is kept, so the walk resumes once a wagon has room and CanBoard is true
    // again.
    StopWalking();
    return;
  }
  Wagon* wagon = train->Wagons[static_cast<std::size_t>(FreeWagonIndex)];
  if (wagon->FreePlaces == 0) return;
  engine::Transform* target = Utils::FindNearest(Transform, wagon->GetEntrances());
  Target = target;
  if (!target) return;

  IsWalking = true;
  Walk(*target);

  const glm::vec3 offset = target->GetPosition() - Transform->GetPosition();
  if (glm::dot(offset, offset) >= kArrivedSqrDistance) return;
  OnPassengerCame.Raise();
  // Has to come before ClearListeners, which drops the platform handle.
  if (Platform* platform = _takenFrom.Get()) platform->ForgetPassenger(_takenSlot);
  StopWalking();
  ClearListeners();
  // A refusal leaves InTrain false and the train known, so a later Update can try again.
  if (wagon->PlacePassenger(*this)) {
    InTrain = true;
    _arrivedTrain.Reset();
  }
}

void Passenger::Walk(const engine::Transform& target) {
  const float step = engine::Time::DeltaTime() * kWalkSpeed;
  Transform->SetPosition(
      engine::MathUtils::MoveTowards(Transform->GetPosition(), target.GetPosition(), step));
  // Face the doorway: turn about the own vertical axis toward it.
  const glm::vec3 local = Transform->InverseTransformPoint(target.GetPosition());
  // Angle from the figure's own forward axis toward its right: a doorway straight ahead gives 0
  // degrees, one directly to the right atan2(1, 0) = 90. Multiplying on the right applies the turn
  // in the figure's own frame.
  const float degrees = std::atan2(local.x, local.z) * 180.0f / std::numbers::pi_v<float>;
  Transform->SetRotation(Transform->GetRotation() *
                         engine::MathUtils::AngleAxis(degrees, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace Kovrail
