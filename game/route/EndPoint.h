#pragma once

#include "game/route/RoutePoint.h"

namespace Kovrail {

// The end of the drive.
class EndPoint : public RoutePoint {
  KOVRAIL_TYPE(EndPoint)

  // The player's train finishes the drive here; other trains pass.
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
