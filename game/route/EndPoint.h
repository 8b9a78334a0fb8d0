#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of the drive.
class EndPoint : public RoutePoint {
  KOVRAIL_TYPE(EndPoint)
};

}  // namespace Kovrail
