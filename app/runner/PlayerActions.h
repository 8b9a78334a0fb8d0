#pragma once

#include <cstdint>
#include <string>

#include "game/core/ControlJournal.h"

namespace Kovrail {

class PlayerTrain;

// Does a control action on the player's train as the cab's controls would: what drive
// scripts and replays do for the player.
class PlayerActions {
 public:
  // False with the reason when the action cannot be done now (the driver cannot leave the
  // cab here).
  static bool Apply(PlayerTrain& train, ControlAction action, std::int32_t value,
                    std::string& reason);
};

}  // namespace Kovrail
