#pragma once

#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail {

// The passenger spawner used by the platforms. Counts, for the whole drive, how many
// passengers appeared on platforms (the reward's passenger share is measured against it).
class PassengersSystem : public engine::Behaviour {
  KOVRAIL_TYPE(PassengersSystem)

  static inline std::int32_t SpawnedPassengersCount = 0;
};

}  // namespace Kovrail
