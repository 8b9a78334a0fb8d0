#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// Where computer-driven trains stop at a station.
class Station_OPV : public RoutePoint {
  KOVRAIL_TYPE(Station_OPV)
};

}  // namespace Kovrail
