#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// A wagon's passenger doors as the wagon and the train use them: the state they are in, the
// side they open on, commands, and which openings stand at a platform. Implemented by the
// doors component of each train model.
class ITrainDoors {
 public:
  virtual ~ITrainDoors() = default;

  virtual DoorState CurrentState() const = 0;
  virtual DoorSide CurrentSide() const = 0;
  // Stores the side only; nothing moves.
  virtual void SetCurrentSide(DoorSide side) = 0;
  virtual void ChangeState(DoorState newState) = 0;
  // The openings of `side` whose probe touches a platform; the result is remembered and
  // stays valid until the next call.
  virtual const std::vector<engine::Transform*>& GetEntrances(DoorSide side) = 0;
  // Whether the last GetEntrances found every opening of the current side at a platform;
  // false before the first call, and for doors that do not track their openings.
  virtual bool IsAllEntrancesAvailable() const { return false; }
  // Raised on every write of the current state, also when it does not change.
  virtual engine::Event<DoorState>& CurrentDoorsStateChanged() = 0;
};

}  // namespace Kovrail
