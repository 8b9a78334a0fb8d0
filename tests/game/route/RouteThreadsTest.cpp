#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/TaskPool.h"
#include "game/route/Route.h"
#include "tests/game/route/LineBuilder.h"
#include "tests/support/TestWorld.h"

// The queries that run on the shared task pool. The suite's name starts with RouteThreads so
// that CI also runs it under ThreadSanitizer.
namespace route_tests {
namespace {

using engine::LogCapture;
using engine::Task;
using namespace Kovrail;

const glm::vec3 kAlongThreads{0, 0, 1};

// Twenty points along +Z, 5 m apart (ids 0..19 at z = 0..95).
class RouteThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TaskPool::SetMainThread();
    engine::TaskPool::RunMainThreadCallbacks();
  }
  void TearDown() override { engine::TaskPool::RunMainThreadCallbacks(); }

  RoutePoint& At(std::size_t index) { return *route.Points()[index]; }

  Route route{LineBuilder().Straight(20).Build()};
};

TEST_F(RouteThreads, PositionAtDistanceTaskMatchesTheWalkAndIsSilent) {
  LogCapture capture;
  Task<glm::vec3> inside = route.GetPositionAtDistanceAsync(At(2), kAlongThreads, 12, true, 50);
  Task<glm::vec3> behind = route.GetPositionAtDistanceAsync(At(2), kAlongThreads, 7, false, 50);
  Task<glm::vec3> pastEnd = route.GetPositionAtDistanceAsync(At(2), kAlongThreads, 500, true, 50);
  EXPECT_EQ(inside.Get(), route.GetPositionAtDistance(At(2), kAlongThreads, 12, true, 50));
  EXPECT_EQ(inside.Get(), glm::vec3(0, 0, 22));
  EXPECT_EQ(behind.Get(), glm::vec3(0, 0, 3));
  EXPECT_EQ(pastEnd.Get(), glm::vec3(0, 0, 95));
  capture.Clear();  // the synchronous walk above may log; the tasks must not
  pastEnd.Wait();
  EXPECT_TRUE(capture.Messages().empty());
}

struct OccupiedCase {
  const char* name;
  std::vector<std::pair<std::size_t, std::uint8_t>> holders;  // point index, train id
  std::size_t start;
  float distance;
  bool forward;
  std::int32_t maxIterations;
  bool expected;
};

TEST_F(RouteThreads, OccupiedAheadSeesOnlyOtherTrainsWithinReach) {
  // The asking train is 1, standing at point 5 (z = 25) and facing +Z.
  const OccupiedCase cases[] = {
      {"own marks are ignored", {{6, 1}, {7, 1}}, 5, 50, true, 50, false},
      {"another train ahead", {{6, 1}, {8, 2}}, 5, 20, true, 50, true},
      {"another train beyond the distance", {{8, 2}}, 5, 14.9f, true, 50, false},
      {"stops at the first point beyond the distance", {{9, 2}}, 5, 15, true, 50, false},
      {"a point at exactly the distance counts", {{8, 2}}, 5, 15, true, 50, true},
      {"within the iteration limit", {{8, 2}}, 5, 100, true, 3, true},
      {"beyond the iteration limit", {{8, 2}}, 5, 100, true, 2, false},
      {"no iterations", {{6, 2}}, 5, 100, true, 0, false},
      {"negative iterations", {{6, 2}}, 5, 100, true, -4, false},
      {"the start point is not examined", {{5, 2}}, 5, 100, true, 50, false},
      {"behind", {{3, 2}}, 5, 100, false, 50, true},
      {"end of the line", {{16, 2}}, 17, 1000, true, 50, false},
  };
  for (const OccupiedCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& point : route.Points()) point->SetOccipiedId(0);
    for (const auto& [index, train] : c.holders) At(index).SetOccipiedId(train);
    Task<bool> task = route.AnyPointOccupiedInDistance(1, At(c.start), kAlongThreads, c.distance,
                                                       c.forward, c.maxIterations);
    EXPECT_EQ(task.Get(), c.expected);
  }
}

// A computer driver asks from a routine; the answers arrive on the main thread.
class Asker : public engine::Behaviour {
 public:
  engine::Routine Ask(Route& route, const RoutePoint& from) {
    position = co_await route.GetPositionAtDistanceAsync(from, kAlongThreads, 100, true, 50);
    occupied = co_await route.AnyPointOccupiedInDistance(1, from, kAlongThreads, 100, true, 50);
    resumedOn = std::this_thread::get_id();
  }

  std::optional<glm::vec3> position;
  std::optional<bool> occupied;
  std::thread::id resumedOn;
};

TEST_F(RouteThreads, RoutinesAwaitTheQueriesAndResumeOnTheMainThread) {
  testing_support::TestWorld t;
  auto* asker = t.Create("driver")->AddComponent<Asker>();
  At(12).SetOccipiedId(3);
  asker->StartRoutine(asker->Ask(route, At(0)));
  ASSERT_TRUE(t.loop.RunUntil([&] { return asker->occupied.has_value(); }, 100000));
  EXPECT_EQ(*asker->position, glm::vec3(0, 0, 95));
  EXPECT_TRUE(*asker->occupied);
  EXPECT_EQ(asker->resumedOn, std::this_thread::get_id());
}

// The main thread moves the world and the trains' marks while workers walk the same points.
TEST_F(RouteThreads, WalksRunWhileTheMainThreadMovesPointsAndMarks) {
  Route big(LineBuilder().Straight(2000, 1.0f).Build());
  std::vector<Task<glm::vec3>> positions;
  std::vector<Task<bool>> occupied;
  for (int i = 0; i < 64; ++i) {
    positions.push_back(
        big.GetPositionAtDistanceAsync(*big.Points()[0], kAlongThreads, 1500, true, 2000));
    occupied.push_back(
        big.AnyPointOccupiedInDistance(1, *big.Points()[0], kAlongThreads, 5000, true, 2000));
  }
  auto allDone = [&] {
    for (const auto& task : positions)
      if (!task.IsDone()) return false;
    for (const auto& task : occupied)
      if (!task.IsDone()) return false;
    return true;
  };
  int rounds = 0;
  while (!allDone() || rounds < 10) {
    big.Move({0.0f, 0.0f, 0.001f});
    for (std::size_t i = 0; i < big.Points().size(); i += 7)
      big.Points()[i]->SetOccipiedId(static_cast<std::uint8_t>(1 + rounds % 2));
    ++rounds;
  }
  for (const auto& task : positions) {
    const glm::vec3 position = task.Get();
    EXPECT_TRUE(std::isfinite(position.z));
    EXPECT_EQ(position.x, 0.0f);
  }
  for (const auto& task : occupied) EXPECT_NO_THROW(task.Get());
}

// A task may outlive the route that started it (the scene unloads while a walk runs): the
// points stay alive until the walk ends. Meaningful above all under the sanitizers.
TEST_F(RouteThreads, WalksOutliveTheirRoute) {
  auto doomed = std::make_unique<Route>(LineBuilder().Straight(5000, 1.0f).Build());
  std::vector<Task<glm::vec3>> positions;
  for (int i = 0; i < 16; ++i)
    positions.push_back(doomed->GetPositionAtDistanceAsync(*doomed->Points()[0], kAlongThreads,
                                                           4000.5f, true, 5000));
  doomed.reset();
  for (const auto& task : positions) EXPECT_EQ(task.Get(), glm::vec3(0, 0, 4000.5f));
}

}  // namespace
}  // namespace route_tests
