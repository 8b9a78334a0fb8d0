#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of a curve (sound).
class AngleEnd : public RoutePoint {
  KOVRAIL_TYPE(AngleEnd)
};

}  // namespace Kovrail
