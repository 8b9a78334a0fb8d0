#pragma once

#include <cstdint>
#include <vector>

#include "game/route/RoutePoint.h"

namespace Kovrail {

// A switch with two onward ids. The route queries never follow them.
class SwitchPoint : public RoutePoint {
  KOVRAIL_TYPE(SwitchPoint)

  std::vector<std::uint16_t> NextPoints{0, 0};
};

}  // namespace Kovrail
