/*
 * Turns the train's door and station events into entries of PenaltySystem. Start finds the train
 * on the same object and subscribes both handlers; the station handler re-arms the flag that the
 * door handler sets, so a misaligned stop is charged once per station.
 */
#include "game/rules/TrainPenaltyManager.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/ITrainDoors.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainPenaltyManager, "Kovrail.TrainPenaltyManager", void)

namespace Kovrail {

namespace {

constexpr float kDoorsOpenSpeed = 1.0f;  // km/h; doors opened faster than this are penalised

}  // namespace

void TrainPenaltyManager::Reflect(engine::TypeBuilder<TrainPenaltyManager>&) {}

void TrainPenaltyManager::Start() {
  _train = GetGameObject().GetComponent<BaseTrain>();
  BaseTrain* train = _train.Get();
  if (!train) {
    engine::Log::Error("Can't find train on '" + GetGameObject().GetName() + "', disabling...");
    // Returning here leaves both events unsubscribed, so no penalty is ever added by this
    // component.
    SetEnabled(false);
    return;
  }
  _stationSubscription =
      train->StationChanged.Subscribe([this](std::uint16_t id) { OnStationChanged(id); });
  _doorsSubscription =
      train->DoorsStateChanged.Subscribe([this](DoorState state) { OnDoorsStateChanged(state); });
}

void TrainPenaltyManager::OnStationChanged(std::uint16_t) { _penaltiesAddedForThisStation = false; }

void TrainPenaltyManager::OnDoorsStateChanged(DoorState newState) {
  BaseTrain* train = _train.Get();
  if (newState != DoorState::Open || !train) return;
  // The flag does not cover this penalty: each opening above the speed counts, while exactly 1
  // km/h does not.
  if (train->Speed > kDoorsOpenSpeed) PenaltySystem::AddPenalty(PenaltyType::DOORS_OPEN);
  if (!train->OnStation() || _penaltiesAddedForThisStation || !train->IsStopped()) return;
  if (!AnyDoorsMisaligned(*train)) return;
  PenaltySystem::AddPenalty(PenaltyType::MISSED_STATION);
  // Closing and reopening the doors at the same station adds no second MISSED_STATION.
  _penaltiesAddedForThisStation = true;
}

bool TrainPenaltyManager::AnyDoorsMisaligned(BaseTrain& train) const {
  // One misaligned wagon is enough. Empty entries and wagons without doors are passed over, so a
  // train with no doors at all counts as aligned.
  for (const Wagon* wagon : train.Wagons) {
    const ITrainDoors* doors = wagon ? wagon->Doors() : nullptr;
    if (doors && !doors->IsAllEntrancesAvailable()) return true;
  }
  return false;
}

}  // namespace Kovrail
