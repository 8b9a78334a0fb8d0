#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a switch (the trains play its sound).
class SwitchStart : public RoutePoint {
  KOVRAIL_TYPE(SwitchStart)
};

}  // namespace Kovrail
