#pragma once

namespace Kovrail::Systems {

// Marks the component that is a train's engine (its traction controller).
class IEngine {
 public:
  virtual ~IEngine() = default;
};

}  // namespace Kovrail::Systems
