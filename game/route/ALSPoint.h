#pragma once

#include "game/core/GameTypes.h"
#include "game/route/RoutePoint.h"

namespace Kovrail {

// Where the speed code sent to the trains changes; the code applies from here on.
class ALSPoint : public RoutePoint {
  KOVRAIL_TYPE(ALSPoint)

  // Saved as the code's integer value.
  Signalling::ALSCode ALSCode = Signalling::ALSCode::ALS60;

  // The train's speed supervision takes this code.
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
