#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Kovrail {

class BaseTrain;

// How long the drive's trains stand outside stations. A computer train waits there for the
// track ahead to clear; a wait that never ends is a jam of the traffic. Frame is called once
// per frame with the drive's trains and the clock.
class StandingWatch {
 public:
  void Frame(const std::vector<BaseTrain*>& trains, double now);
  // The longest time any train stood without moving outside a station, seconds; a wait that
  // is still going on counts as far as it went.
  double LongestWaitOutsideStation() const { return m_longest; }

 private:
  // When each standing train (by id) came to rest outside a station; one slot per possible
  // id, so that watching allocates nothing during the drive.
  std::array<std::optional<double>, std::numeric_limits<std::uint8_t>::max() + 1> m_standingSince;
  double m_longest = 0.0;
};

}  // namespace Kovrail
