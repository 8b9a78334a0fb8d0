#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of a curve (sound).
class AngleEnd : public RoutePoint {
  KOVRAIL_TYPE(AngleEnd)

  // Sets the sound flag of the train's active sound system (none: nothing happens).
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
