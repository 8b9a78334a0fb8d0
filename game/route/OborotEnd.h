#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of a turnaround section (sound).
class OborotEnd : public RoutePoint {
  KOVRAIL_TYPE(OborotEnd)

  // Sets the sound flag of the train's active sound system (none: nothing happens).
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
