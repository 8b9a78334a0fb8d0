#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a curve (sound).
class AngleStart : public RoutePoint {
  KOVRAIL_TYPE(AngleStart)

  // Sets the sound flag of the train's active sound system (none: nothing happens).
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
