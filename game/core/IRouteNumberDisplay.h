#pragma once

namespace Kovrail {

// The route-number display of a head wagon's cab.
class IRouteNumberDisplay {
 public:
  virtual ~IRouteNumberDisplay() = default;
  virtual void SetRouteNumber(int number) = 0;
};

}  // namespace Kovrail
