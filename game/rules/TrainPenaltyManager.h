#pragma once

#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

class BaseTrain;

// Watches the player's train for doors opened wrongly: at speed, or at a stop where some
// wagon's doors do not all face the platform. It checks nothing about the train's kind, so
// only the player's train template carries it (the penalty list is the whole drive's).
class TrainPenaltyManager : public engine::Behaviour {
  KOVRAIL_TYPE(TrainPenaltyManager)

  engine::Ref<BaseTrain> _train;
  // A badly aligned stop has been penalised at the current station.
  bool _penaltiesAddedForThisStation = false;

  void OnStationChanged(std::uint16_t newStationid);
  void OnDoorsStateChanged(DoorState newState);

  void Start() override;

 private:
  bool AnyDoorsMisaligned(BaseTrain& train) const;

  engine::Subscription _stationSubscription;
  engine::Subscription _doorsSubscription;
};

}  // namespace Kovrail
