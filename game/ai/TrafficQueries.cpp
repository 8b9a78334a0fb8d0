/*
 * Keeps the list of unfinished walks: waiting blocks on each and empties it, while counting first
 * drops those already done, without blocking.
 */
#include "game/ai/TrafficQueries.h"

#include <vector>

#include "engine/core/World.h"

namespace Kovrail::AI {

void TrafficQueries::WaitForAnswers() {
  for (const engine::TaskProgress& walk : m_pending) walk.Wait();
  m_pending.clear();
}

std::size_t TrafficQueries::Pending() {
  PruneFinished();
  return m_pending.size();
}

void TrafficQueries::PruneFinished() {
  std::erase_if(m_pending, [](const engine::TaskProgress& walk) { return walk.IsDone(); });
}

}  // namespace Kovrail::AI
