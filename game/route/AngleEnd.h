#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of a curve (sound).
class AngleEnd : public RoutePoint {
  KOVRAIL_TYPE(AngleEnd)

  // Sets the train's sound flag; defined with the train sound, which knows trains.
  void Action(BaseTrain* train) override;
};

}  // namespace Kovrail
