#pragma once

namespace Kovrail {

// A destination sign that is lit while its head wagon's cab is the driving end.
class IDestinationLight {
 public:
  virtual ~IDestinationLight() = default;
  virtual void SetLight(bool isEnabled) = 0;
};

}  // namespace Kovrail
