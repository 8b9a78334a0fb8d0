#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of a turnaround section (sound).
class OborotEnd : public RoutePoint {
  KOVRAIL_TYPE(OborotEnd)
};

}  // namespace Kovrail
