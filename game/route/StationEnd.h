#pragma once

#include <cstdint>

#include "game/route/RoutePoint.h"

namespace Kovrail {

// Exit from a station's platform zone.
class StationEnd : public RoutePoint {
  KOVRAIL_TYPE(StationEnd)

  // The station's Id.
  std::uint16_t StationId = 0;

  // Clears the train's station number; the player's train also puts the station it
  // arrived at back to sleep.
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
