#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a turnaround section (sound).
class OborotStart : public RoutePoint {
  KOVRAIL_TYPE(OborotStart)

  // Sets the train's sound flag; defined with the train sound, which knows trains.
  void Action(BaseTrain* train) override;
};

}  // namespace Kovrail
