#include "game/drive/StandingWatch.h"

#include <algorithm>

#include "game/train/BaseTrain.h"

namespace Kovrail {

void StandingWatch::Frame(const std::vector<BaseTrain*>& trains, double now) {
  for (const BaseTrain* train : trains) {
    if (!train) continue;
    if (!train->IsStopped() || train->OnStation()) {
      m_standingSince.erase(train->Id());
      continue;
    }
    const double since = m_standingSince.try_emplace(train->Id(), now).first->second;
    m_longest = std::max(m_longest, now - since);
  }
}

}  // namespace Kovrail
