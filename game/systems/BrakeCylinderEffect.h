#pragma once

#include <algorithm>

namespace Kovrail::Systems {

// The speed after one step of the air brake, km/h: the cylinder takes 2 x P^2 km/h per
// second off the speed (2.42 at a pressure of 1.1, 12.5 at 2.5), never below standstill.
inline float SpeedAfterBrakeCylinder(float speed, float cylinderPressure, float dt) {
  return std::max(0.0f, speed - 2.0f * cylinderPressure * cylinderPressure * dt);
}

}  // namespace Kovrail::Systems
