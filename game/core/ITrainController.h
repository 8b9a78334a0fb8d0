#pragma once

#include "engine/core/Event.h"

namespace Kovrail::Systems {

// The driver's controller as the driving controls, the cab, the sound and the speed
// supervision see it: 0 is neutral (coasting), 1..MaxForwardPosition traction,
// -1..-MaxBackwardPosition braking.
class ITrainController {
 public:
  using PositionChangedDelegate = void(int oldPosition, int newPosition);
  using ReverserChangedDelegate = void(int oldPosition, int newPosition);

  virtual ~ITrainController() = default;

  virtual int Position() const = 0;
  // Stores the value only: no clamping, and PositionChanged is raised by the next physics
  // step of the controller, once, from the last position it saw.
  virtual void SetPosition(int value) = 0;
  virtual int MaxForwardPosition() const = 0;
  // The number of brake positions (a positive number).
  virtual int MaxBackwardPosition() const = 0;
  virtual engine::Event<int, int>& PositionChanged() = 0;
};

}  // namespace Kovrail::Systems
