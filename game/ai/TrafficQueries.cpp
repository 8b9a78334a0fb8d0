/*
 * Keeps the unfinished walks as callbacks: WaitForAnswers calls each with true, which blocks until
 * that walk is done, while Pending drops finished ones before counting.
 */
#include "game/ai/TrafficQueries.h"

#include <vector>

#include "engine/core/World.h"

namespace Kovrail::AI {

TrafficQueries& TrafficQueries::Current() {
  return engine::World::Current().GetService<TrafficQueries>();
}

void TrafficQueries::WaitForAnswers() {
  for (const auto& finished : m_pending) finished(true);
  m_pending.clear();
}

std::size_t TrafficQueries::Pending() {
  PruneFinished();
  return m_pending.size();
}

void TrafficQueries::PruneFinished() {
  std::erase_if(m_pending, [](const auto& finished) { return finished(false); });
}

}  // namespace Kovrail::AI
