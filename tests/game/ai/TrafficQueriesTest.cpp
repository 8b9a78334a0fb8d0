#include "game/ai/TrafficQueries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/TaskPool.h"
#include "engine/core/World.h"

namespace Kovrail::AI {
namespace {

struct TrafficQueriesFixture : ::testing::Test {
  void SetUp() override { engine::TaskPool::SetMainThread(); }
  engine::World world;
  TrafficQueries queries{world};
  engine::TaskPool pool{1};
};
using TrafficQueries = TrafficQueriesFixture;

// With tasks run inline every walk has answered when it is tracked: holding it would keep its
// state (and its memory) from the walks asked after it.
TEST_F(TrafficQueries, LetsGoOfAWalkThatHasAnswered) {
  pool.SetInline(true);
  std::weak_ptr<int> answer;
  {
    auto value = std::make_shared<int>(7);
    answer = value;
    queries.Track(pool.Run([value = std::move(value)]() mutable { return std::move(value); }));
  }
  EXPECT_TRUE(answer.expired());
  EXPECT_EQ(queries.Pending(), 0u);
}

TEST_F(TrafficQueries, HoldsARunningWalkUntilItHasAnswered) {
  std::atomic<bool> release{false};
  const engine::Task<bool> running = pool.Run([&release] {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  queries.Track(running);
  EXPECT_EQ(queries.Pending(), 1u);
  release = true;
  queries.WaitForAnswers();
  EXPECT_TRUE(running.IsDone());
  EXPECT_EQ(queries.Pending(), 0u);
}

}  // namespace
}  // namespace Kovrail::AI
