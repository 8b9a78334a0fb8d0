#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a curve (sound).
class AngleStart : public RoutePoint {
  KOVRAIL_TYPE(AngleStart)
};

}  // namespace Kovrail
