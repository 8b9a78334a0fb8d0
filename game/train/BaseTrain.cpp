#include "game/train/BaseTrain.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/BaseSystem.h"
#include "game/core/ITrainDoors.h"
#include "game/core/ITrainHorn.h"
#include "game/drive/GameManager.h"
#include "game/route/RoutePoint.h"
#include "game/systems/SoundSystem.h"
#include "game/train/HeadWagon.h"
#include "game/train/Wagon.h"
#include "game/world/Station.h"

KOVRAIL_REGISTER_TYPE(Kovrail::BaseTrain, "Kovrail.BaseTrain", void)

namespace Kovrail {

namespace {

// Rolling drag, km/h per second per (km/h)².
constexpr float kDrag = 0.0001f;
// Gradient, km/h per second per metre of height between the rear and the front.
constexpr float kGradient = 0.45f;

}  // namespace

void BaseTrain::Reflect(engine::TypeBuilder<BaseTrain>&) {}

void BaseTrain::SetStationId(std::uint16_t value) {
  if (value == _stationId) return;
  StationChanged.Raise(value);
  _stationId = value;
}

bool BaseTrain::ExactOnStation() const {
  return std::all_of(Wagons.begin(), Wagons.end(),
                     [](Wagon* wagon) { return wagon->OnPlatform(); });
}

bool BaseTrain::AnyOnStation() const {
  return std::any_of(Wagons.begin(), Wagons.end(),
                     [](Wagon* wagon) { return wagon->OnPlatform(); });
}

std::int32_t BaseTrain::PassengersCount() const {
  std::int32_t count = 0;
  for (const Wagon* wagon : Wagons) count += wagon->TakenPlaces;
  return count;
}

std::int32_t BaseTrain::FreePlaces() const {
  std::int32_t count = 0;
  for (const Wagon* wagon : Wagons) count += wagon->FreePlaces;
  return count;
}

glm::vec3 BaseTrain::CenterPoint() const {
  if (Wagons.empty()) return glm::vec3(0.0f);
  glm::vec3 sum(0.0f);
  for (const Wagon* wagon : Wagons) sum += wagon->GetTransform().GetPosition();
  return sum / static_cast<float>(Wagons.size());
}

void BaseTrain::Initialize(const std::vector<Wagon*>& trainWagons, Kovrail::TrainType type) {
  if (GameManager::Instance)
    _trainId = GameManager::Instance->GetTrainId();
  else
    engine::Log::Error("Train '" + GetGameObject().GetName() +
                       "' has no game manager to number it");
  TrainType = type;
  Wagons = trainWagons;

  TrainSystems.clear();
  GetGameObject().GetComponentsInChildren(TrainSystems, false);
  for (Systems::BaseSystem* system : TrainSystems) system->Init(this);

  ReverserPosition = Kovrail::ReverserPosition::Forward;
  FindActiveHead();

  // The bogies mark the points they advance onto; a train still standing where it was
  // spawned must already be seen by the others.
  for (Wagon* wagon : Wagons)
    for (RoutePoint* point : {wagon->firstPoint, wagon->secondPoint})
      if (point) point->SetOccipiedId(_trainId);

  _doorsStates.assign(Wagons.size(), false);
  _doorSubscriptions.clear();
  for (std::size_t index = 0; index < Wagons.size(); ++index) {
    if (ITrainDoors* doors = Wagons[index]->Doors())
      _doorSubscriptions.push_back(doors->CurrentDoorsStateChanged().Subscribe(
          [this, index](DoorState newState) { OnWagonDoorsChanged(index, newState); }));
  }
}

void BaseTrain::FindActiveHead() {
  if (Wagons.size() == 1) {
    auto* head = dynamic_cast<HeadWagon*>(Wagons.front());
    if (!head) return;
    ActiveHeadWagon = head;
    LastWagon = head;
    RefreshActiveSoundSystem();
    return;
  }
  for (Wagon* wagon : Wagons) {
    auto* head = dynamic_cast<HeadWagon*>(wagon);
    if (!head) continue;
    if (!head->IsEnabled()) {
      LastWagon = head;
    } else if (ActiveHeadWagon.Get() != head) {
      ActiveHeadWagon = head;
      RefreshActiveSoundSystem();
    }
  }
}

SoundSystem* BaseTrain::GetActiveSoundSystem() const {
  HeadWagon* head = ActiveHeadWagon.Get();
  return head ? head->GetGameObject().GetComponent<SoundSystem>() : nullptr;
}

void BaseTrain::RefreshActiveSoundSystem() {
  ActiveSoundSystem = GetActiveSoundSystem();
  HeadWagon* head = ActiveHeadWagon.Get();
  ActiveHorn = head ? head->GetGameObject().GetComponent<ITrainHorn>() : nullptr;
}

void BaseTrain::OnWagonDoorsChanged(std::size_t wagonIndex, DoorState newState) {
  if (wagonIndex >= _doorsStates.size()) return;
  // Doors on the move count as not open.
  _doorsStates[wagonIndex] = newState == DoorState::Open;
  DoorsState = std::all_of(_doorsStates.begin(), _doorsStates.end(), [](bool open) { return open; })
                   ? DoorState::Open
                   : DoorState::Closed;
  if (DoorsState == _lastDoorState) return;
  DoorsStateChanged.Raise(DoorsState);
  _lastDoorState = DoorsState;
}

DoorSide BaseTrain::GetStationDoorsSide() const {
  if (_stationId == 0 || !GameManager::Instance) return DoorSide::Left;
  const Station* station = GameManager::Instance->GetStation(_stationId);
  return station ? station->DoorsSide : DoorSide::Left;
}

void BaseTrain::ToggleDoors() {
  DoorsSide = GetStationDoorsSide();
  const DoorState state = DoorsState == DoorState::Open ? DoorState::Closed : DoorState::Open;
  for (Wagon* wagon : Wagons) wagon->TriggerDoors(state, DoorsSide);
}

void BaseTrain::FixedUpdate() {
  for (Systems::BaseSystem* system : TrainSystems) system->Calculate();
}

void BaseTrain::Update() {
  const float t = engine::Time::DeltaTime();
  Speed += t * (-kDrag * Speed * Speed);
  HeadWagon* front = ActiveHeadWagon.Get();
  HeadWagon* rear = LastWagon.Get();
  if (front && rear)
    Speed += t * kGradient *
             (rear->GetTransform().GetPosition().y - front->GetTransform().GetPosition().y);
  Speed = std::max(Speed, 0.0f);
  for (Wagon* wagon : Wagons) wagon->Calculate(Speed, ReverserPosition);
}

}  // namespace Kovrail
