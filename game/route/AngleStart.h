#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The start of a curve (sound).
class AngleStart : public RoutePoint {
  KOVRAIL_TYPE(AngleStart)

  // Sets the train's sound flag; defined with the train sound, which knows trains.
  void Action(BaseTrain* train) override;
};

}  // namespace Kovrail
