/*
 * Times each train's unbroken stand outside stations and keeps the longest one seen.
 */
#include "game/drive/StandingWatch.h"

#include <algorithm>

#include "game/train/BaseTrain.h"

namespace Kovrail {

void StandingWatch::Frame(const std::vector<BaseTrain*>& trains, double now) {
  for (const BaseTrain* train : trains) {
    if (!train) continue;
    std::optional<double>& since = m_standingSince[train->Id()];
    // Moving or reaching a station ends the wait; the next starts from zero.
    if (!train->IsStopped() || train->OnStation()) {
      since.reset();
      continue;
    }
    if (!since) since = now;
    m_longest = std::max(m_longest, now - *since);
  }
}

}  // namespace Kovrail
