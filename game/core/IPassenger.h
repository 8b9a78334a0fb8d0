#pragma once

namespace engine {
class Transform;
}

namespace Kovrail {

// A passenger as the wagon that seats it sees it.
class IPassenger {
 public:
  virtual ~IPassenger() = default;
  // The passenger's figure, which the wagon parents to its place.
  virtual engine::Transform& GetFigure() = 0;
  // The passenger took a seat (not a standing place).
  virtual void Sit() = 0;
};

}  // namespace Kovrail
