#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a turnaround section (sound).
class OborotStart : public RoutePoint {
  KOVRAIL_TYPE(OborotStart)
};

}  // namespace Kovrail
