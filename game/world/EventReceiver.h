#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail {

// An empty component that authored objects carry as a marker.
class EventReceiver : public engine::Behaviour {
  KOVRAIL_TYPE(EventReceiver)
};

}  // namespace Kovrail
