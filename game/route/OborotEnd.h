#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of a turnaround section (sound).
class OborotEnd : public RoutePoint {
  KOVRAIL_TYPE(OborotEnd)

  // Sets the train's sound flag; defined with the train sound, which knows trains.
  void Action(BaseTrain* train) override;
};

}  // namespace Kovrail
