#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Task.h"

namespace engine {
class World;
}

namespace Kovrail::AI {

// The route walks that the computer drivers of one world have asked the task pool for and
// that have not finished yet. Game code never waits on them; a run that steps its world
// faster than real time (tests, headless drives) calls WaitForAnswers after each frame, so
// every answer is ready by the next frame, as it is at a real frame rate, where a walk of 50
// points takes far less than a frame. Main thread only.
class TrafficQueries {
 public:
  // Room for as many walks as are kept before pruning: asking never grows the list mid-drive.
  explicit TrafficQueries(engine::World&) { m_pending.reserve(kPruneAt); }

  template <class T>
  void Track(const engine::Task<T>& task) {
    // A walk that has already answered (tasks run inline) needs no waiting for; holding it
    // would keep its state's memory from the walks asked after it.
    if (!task.IsValid() || task.IsDone()) return;
    // Without anyone waiting, finished walks are dropped from time to time.
    if (m_pending.size() >= kPruneAt) PruneFinished();
    m_pending.push_back(task.Progress());
  }
  // Blocks until every walk asked for so far has finished.
  void WaitForAnswers();
  // Walks asked for and not yet known to have finished.
  std::size_t Pending();

 private:
  static constexpr std::size_t kPruneAt = 256;
  void PruneFinished();

  std::vector<engine::TaskProgress> m_pending;
};

}  // namespace Kovrail::AI
