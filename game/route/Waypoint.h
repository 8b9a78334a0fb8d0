#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Kovrail {

// A marker the route editor places in line scenes; the game itself reads nothing from it.
class Waypoint : public engine::Component {
  KOVRAIL_TYPE(Waypoint)

  bool DoorPoint = false;
};

}  // namespace Kovrail
