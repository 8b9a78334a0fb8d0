/*
 * Wires up a train from its wagons, then runs it on two clocks. Initialize takes an id, starts the
 * systems, picks the head wagons and subscribes to the doors; physics steps then run the systems,
 * while each frame applies drag and gradient to Speed and hands it to the wagons. Door orders go
 * out through ToggleDoors and come back as wagon events, folded into one train-wide state. Code
 * that changes which cab is enabled must call FindActiveHead afterwards, since sound, horn and
 * gradient follow the heads stored there.
 */
#include "game/train/BaseTrain.h"

#include <algorithm>
#include <typeinfo>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/BaseSystem.h"
#include "game/core/IDrive.h"
#include "game/core/IStation.h"
#include "game/core/ITrainDoors.h"
#include "game/core/ITrainHorn.h"
#include "game/core/ITrainSoundZones.h"
#include "game/route/RoutePoint.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::BaseTrain, "Kovrail.BaseTrain", void)

namespace Kovrail {

namespace {

// Rolling drag, km/h per second per (km/h)².
constexpr float kDrag = 0.0001f;

}  // namespace

void BaseTrain::Reflect(engine::TypeBuilder<BaseTrain>&) {}

void BaseTrain::SetStationId(std::uint16_t value) {
  if (value == _stationId) return;
  StationChanged.Raise(value);
  _stationId = value;
}

// With four of five wagons at the platform this is false and AnyOnStation true; with no wagons at
// all it is the other way round.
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
  if (IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get())
    _trainId = drive->GetTrainId();
  else
    engine::Log::Error("Train '" + GetGameObject().GetName() +
                       "' has no game manager to number it");
  TrainType = type;
  Wagons = trainWagons;

  TrainSystems.clear();
  GetGameObject().GetComponentsInChildren(TrainSystems, false);
  // Wagons and TrainType are already set here, but FindActiveHead has yet to run, so a system's
  // Init must not rely on the head wagons, the sound system or the horn.
  for (Systems::BaseSystem* system : TrainSystems) system->Init(this);

  ReverserPosition = Kovrail::ReverserPosition::Forward;
  FindActiveHead();

  // The bogies mark the points they advance onto; a train still standing where it was
  // spawned must already be seen by the others.
  for (Wagon* wagon : Wagons)
    for (RoutePoint* point : {wagon->firstPoint, wagon->secondPoint})
      if (point) point->SetOccipiedId(_trainId);

  // The slots are sized before subscribing because each door handler writes to the slot of the
  // wagon index it captured.
  _doorsStates.assign(Wagons.size(), false);
  _doorSubscriptions.clear();
  for (std::size_t index = 0; index < Wagons.size(); ++index) {
    if (ITrainDoors* doors = Wagons[index]->Doors())
      _doorSubscriptions.push_back(doors->CurrentDoorsStateChanged().Subscribe(
          [this, index](DoorState newState) { OnWagonDoorsChanged(index, newState); }));
  }
}

void BaseTrain::FindActiveHead() {
  // A lone head wagon is both front and rear, whether or not its cab is enabled, so its height
  // difference and gradient are zero.
  if (Wagons.size() == 1) {
    auto* head = dynamic_cast<HeadWagon*>(Wagons.front());
    if (!head) return;
    ActiveHeadWagon = head;
    LastWagon = head;
    RefreshActiveSoundSystem();
    return;
  }
  // In a longer train the cab flag decides: a disabled head becomes LastWagon, an enabled one
  // ActiveHeadWagon. Other wagons fail the cast and are skipped, and a role that no wagon fills
  // keeps its previous value.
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

ITrainSoundZones* BaseTrain::GetActiveSoundSystem() const {
  HeadWagon* head = ActiveHeadWagon.Get();
  return head ? head->GetGameObject().GetComponent<ITrainSoundZones>() : nullptr;
}

// Compares the exact type: a class derived from PlayerTrain would give false here but true in
// IsDrivenByPlayer.
bool BaseTrain::IsPlayersOwnTrain() const { return typeid(*this) == typeid(PlayerTrain); }

bool BaseTrain::IsDrivenByPlayer() const { return dynamic_cast<const PlayerTrain*>(this); }

ITrainSoundZones* BaseTrain::GetSoundZones() {
  if (ITrainSoundZones* sound = ActiveSoundSystem.Get()) return sound;
  // A sound system added to the cab after the train looked for one.
  return GetActiveSoundSystem();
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
  // The train counts as open only when every wagon does. With three wagons, the first two to open
  // raise nothing, the third raises Open, and the first to start closing raises Closed.
  DoorsState = std::all_of(_doorsStates.begin(), _doorsStates.end(), [](bool open) { return open; })
                   ? DoorState::Open
                   : DoorState::Closed;
  if (DoorsState == _lastDoorState) return;
  DoorsStateChanged.Raise(DoorsState);
  _lastDoorState = DoorsState;
}

DoorSide BaseTrain::GetStationDoorsSide() const {
  IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get();
  if (_stationId == 0 || !drive) return DoorSide::Left;
  const IStation* station = drive->FindStation(_stationId);
  return station ? station->GetDoorsSide() : DoorSide::Left;
}

// DoorsState is not written here; it follows from the wagons' events. Until the last wagon has
// opened it still reads Closed, so a second call during opening asks for Open again instead of
// reversing the doors.
void BaseTrain::ToggleDoors() {
  DoorsSide = GetStationDoorsSide();
  const DoorState state = DoorsState == DoorState::Open ? DoorState::Closed : DoorState::Open;
  for (Wagon* wagon : Wagons) wagon->TriggerDoors(state, DoorsSide);
}

void BaseTrain::FixedUpdate() {
  for (Systems::BaseSystem* system : TrainSystems) system->Calculate();
}

// As Update applies it.
float BaseTrain::GradientAcceleration() const { return GradientFactor * HeightOfRearAboveFront(); }

void BaseTrain::Update() {
  const float t = engine::Time::DeltaTime();
  // At 80 km/h drag takes 0.0001 * 6400 = 0.64 km/h per second; a rear head 2 m above the front
  // one adds 0.45 * 2 = 0.9.
  Speed += t * (-kDrag * Speed * Speed);
  if (ActiveHeadWagon && LastWagon) Speed += t * GradientAcceleration();
  // On a climb the gradient can take more than the speed that is left; clamping before the wagons
  // move makes the train stop rather than roll back.
  Speed = std::max(Speed, 0.0f);
  for (Wagon* wagon : Wagons) wagon->Calculate(Speed, ReverserPosition);
}

float BaseTrain::HeightOfRearAboveFront() const {
  const HeadWagon* front = ActiveHeadWagon.Get();
  const HeadWagon* rear = LastWagon.Get();
  if (!front || !rear) return 0.0f;
  return rear->GetTransform().GetPosition().y - front->GetTransform().GetPosition().y;
}

}  // namespace Kovrail
