#pragma once

#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// A station of the line: its number and the side its platforms are on. The game manager
// indexes every station of the scene by Id when the drive starts.
class Station : public engine::Behaviour {
  KOVRAIL_TYPE(Station)

  std::uint16_t Id = 0;  // unique within the line; 0 is never a station
  DoorSide DoorsSide = DoorSide::Left;
};

}  // namespace Kovrail
