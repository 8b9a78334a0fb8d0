#pragma once

#include <cstdint>

#include "game/route/RoutePoint.h"

namespace Kovrail {

// Entry into a station's platform zone.
class StationStart : public RoutePoint {
  KOVRAIL_TYPE(StationStart)

  // The station's Id.
  std::uint16_t StationId = 0;
  // The platform line number.
  std::uint8_t StationLine = 0;

  // Sets the train's station number; the player's train also wakes the station.
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
