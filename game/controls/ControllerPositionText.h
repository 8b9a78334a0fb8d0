#pragma once

#include <cstdlib>
#include <string>

namespace Kovrail::Interface {

// How the driving controls name a controller position: "X" and the traction step, "T" and
// the braking step, "0" for neutral; `multiplier` scales the shown number (the M110 shows
// percent-like steps of 10).
inline std::string ControllerPositionText(int position, int multiplier) {
  const char* prefix = position > 0 ? "X" : position < 0 ? "T" : "";
  return prefix + std::to_string(std::abs(position * multiplier));
}

}  // namespace Kovrail::Interface
