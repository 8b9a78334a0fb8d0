#include "engine/core/RingQueue.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Items leave in the order they came, whether the ring wrapped around or grew meanwhile.
TEST(RingQueue, KeepsOrderAcrossWrapAndGrowth) {
  RingQueue<int> queue;
  queue.reserve(4);
  std::vector<int> out;
  int next = 0;
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 3 + round; ++k) queue.emplace_back(next++);  // grows past 4, then 8
    for (int k = 0; k < 2 + round; ++k) {
      EXPECT_EQ(queue[queue.size() - 1], next - 1);  // the back, seen through the ring
      out.push_back(queue.front());
      queue.pop_front();
    }
  }
  while (!queue.empty()) {
    out.push_back(queue.front());
    queue.pop_front();
  }
  ASSERT_EQ(out.size(), static_cast<std::size_t>(next));
  for (int k = 0; k < next; ++k) EXPECT_EQ(out[static_cast<std::size_t>(k)], k);
}

// A popped slot lets go of its item at once (a pool's handles must not keep members alive).
TEST(RingQueue, PopReleasesTheItem) {
  RingQueue<std::shared_ptr<int>> queue;
  auto item = std::make_shared<int>(1);
  queue.emplace_back(item);
  queue.pop_front();
  EXPECT_EQ(item.use_count(), 1);
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace engine
