#pragma once

namespace Kovrail {

// Look angles run freely with the input; one wrap keeps a full turn from piling up before
// the limits clamp them.
inline float WrapAngleOnce(float degrees) {
  if (degrees < -360.0f) return degrees + 360.0f;
  if (degrees > 360.0f) return degrees - 360.0f;
  return degrees;
}

}  // namespace Kovrail
