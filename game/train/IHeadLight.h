#pragma once

namespace Kovrail {

// The head lights of a head wagon, implemented by each train model's front.
class IHeadLight {
 public:
  virtual ~IHeadLight() = default;
  virtual void ChangeState(bool newState) = 0;
};

}  // namespace Kovrail
