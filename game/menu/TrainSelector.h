#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail {

// Marks the showroom's train stand in the menu scene; it has no behaviour.
class TrainSelector : public engine::Behaviour {
  KOVRAIL_TYPE(TrainSelector)
};

}  // namespace Kovrail
