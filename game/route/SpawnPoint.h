#pragma once

#include <cstdint>

#include "game/route/RoutePoint.h"

namespace Kovrail {

// Where a train that starts at a station is placed.
class SpawnPoint : public RoutePoint {
  KOVRAIL_TYPE(SpawnPoint)

  // The station a train starting here belongs to.
  std::uint16_t StationId = 0;
  // The tunnel scenery shown around the start (ObjectEnabler ids).
  std::uint8_t TonnelObjectId = 0;
  // Which way a train placed here faces.
  bool Direction = false;

  // Shows this spawn point's tunnel scenery among the pieces still shown; the train is
  // not used and may be null.
  void Action(IPointTrain* train) override;
};

}  // namespace Kovrail
