#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a switch (the trains play its sound).
class SwitchStart : public RoutePoint {
  KOVRAIL_TYPE(SwitchStart)

  // Sets the sound flag of the train's active sound system (none: nothing happens).
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
