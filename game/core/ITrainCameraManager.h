#pragma once

namespace Kovrail {

// The cab and interior cameras of a head wagon.
class ITrainCameraManager {
 public:
  virtual ~ITrainCameraManager() = default;
  // Activates camera `index` only; -1 (or any index out of range) switches all off.
  virtual void EnableCamera(int index) = 0;
};

}  // namespace Kovrail
