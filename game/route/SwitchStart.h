#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a switch (the trains play its sound).
class SwitchStart : public RoutePoint {
  KOVRAIL_TYPE(SwitchStart)

  // Sets the train's sound flag; defined with the train sound, which knows trains.
  void Action(BaseTrain* train) override;
};

}  // namespace Kovrail
