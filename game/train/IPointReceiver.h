#pragma once

namespace Kovrail {

class RoutePoint;

// A component on a head wagon that follows the route (the computer driver). The driving
// head wagon hands it the point ahead of its leading bogie on every frame, so the same
// point arrives many times and handling it must be repeatable.
class IPointReceiver {
 public:
  virtual ~IPointReceiver() = default;
  virtual void OnPassedPoint(RoutePoint& point) = 0;
};

}  // namespace Kovrail
