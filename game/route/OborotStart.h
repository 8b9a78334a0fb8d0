#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a turnaround section (sound).
class OborotStart : public RoutePoint {
  KOVRAIL_TYPE(OborotStart)

  // Sets the sound flag of the train's active sound system (none: nothing happens).
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
