#pragma once

#include <cstdint>

#include "game/core/GameTypes.h"

namespace Kovrail {

// The player's choice, carried from the main menu into the line scene.
struct TrainSettings {
  static inline Kovrail::TrainType Train = Kovrail::TrainType::Type_81_71;
  static inline std::uint16_t StartStation = 0;
};

}  // namespace Kovrail
