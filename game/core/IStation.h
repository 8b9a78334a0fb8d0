#pragma once

#include <cstdint>

#include "game/core/GameTypes.h"

namespace Kovrail {

class BaseTrain;

// A station as the drive hands it out: what the route points, the trains and the rules do
// with it. Implemented by the station component.
class IStation {
 public:
  virtual ~IStation() = default;
  virtual std::uint16_t GetId() const = 0;
  // The side the station's platforms are on, seen from a train on track 1.
  virtual DoorSide GetDoorsSide() const = 0;
  // Wakes the station for `train` on track `line`; nothing when it is awake already.
  virtual void EnableStation(std::uint8_t line, BaseTrain* train) = 0;
  virtual void DestroyStation() = 0;
  // The track number of the platform the station was woken for; -1 when none carries it.
  virtual std::int32_t ActivePlatformLine() const = 0;
  // The active platform holds the train it was woken for.
  virtual bool HoldsArrivedTrain() const = 0;
};

}  // namespace Kovrail
