#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <glm/geometric.hpp>

#include "engine/core/TaskPool.h"
#include "game/ai/TrackAheadMemo.h"
#include "game/route/OccupancyJournal.h"
#include "game/route/Route.h"
#include "tests/game/route/LineBuilder.h"

namespace ai_tests {
namespace {

using namespace Kovrail;

// A straight leg along +Z, a hairpin of radius 12 m, and a leg back along -Z: for a fixed
// direction of travel the walk turns about in the hairpin, so its course depends on the
// direction step by step.
RoutePointList Hairpin() {
  route_tests::LineBuilder line;
  line.Straight(20, 5.0f);
  const glm::vec3 centre(12.0f, 0.0f, 95.0f);
  for (int i = 1; i < 12; ++i) {
    const float angle = std::numbers::pi_v<float> * static_cast<float>(i) / 12.0f;
    line.Add(centre + glm::vec3(-12.0f * std::cos(angle), 0.0f, 12.0f * std::sin(angle)));
  }
  line.Straight(20, glm::vec3(0.0f, 0.0f, -5.0f), glm::vec3(24.0f, 0.0f, 95.0f));
  return line.Build();
}

bool Walked(const Route& route, const RoutePoint& from, const glm::vec3& direction, float distance,
            bool forward) {
  return route.AnyPointOccupiedInDistance(1, from, direction, distance, forward, 50).Get();
}

// The memo must answer "clear" exactly when the walk would answer "free", for every start,
// direction (including small turns that reuse a traced course), reach and set of marks.
TEST(TrackAheadMemoTest, ClearExactlyWhenTheWalkFindsNoOtherTrain) {
  engine::TaskPool::SetMainThread();
  Route route(Hairpin());
  const auto& points = route.Points();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<std::size_t> anyPoint(0, points.size() - 1);
  AI::TrackAheadMemo memo;
  int clear = 0;
  int held = 0;
  for (int round = 0; round < 300; ++round) {
    for (const auto& point : points) point->SetOccipiedId(0);
    for (int mark = 0; mark < 4; ++mark)
      points[anyPoint(random)]->SetOccipiedId(static_cast<std::uint8_t>(1 + mark % 3));
    const RoutePoint& from = *points[anyPoint(random)];
    const bool forward = round % 5 != 0;
    const float distance = round % 3 == 0 ? 30.0f : 500.0f;
    glm::vec3 direction =
        glm::normalize(glm::vec3(unit(random), 0.0f, unit(random)) + glm::vec3(0.0f, 0.0f, 0.01f));
    // A run of turning directions from the same point: slight turns, as a train sees on a
    // curve, and sharp ones that can change the course.
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
      const bool walked = Walked(route, from, direction, distance, forward);
      EXPECT_EQ(memo.SurelyClear(route, from, direction, distance, forward, 50, 1), !walked);
      (walked ? held : clear) += 1;
      const float turn = step % 2 == 0 ? 0.02f : 0.5f;
      direction = glm::normalize(direction + turn * glm::vec3(unit(random), 0, unit(random)));
    }
  }
  // Both answers were exercised, and most small turns reused the traced course.
  EXPECT_GT(clear, 200);
  EXPECT_GT(held, 200);
  EXPECT_LT(memo.Traces(), 300u * 8u / 2u);
}

TEST(TrackAheadMemoTest, FollowsMarksWithoutTracingAgainAndTracesWhenTheWalkChanges) {
  engine::TaskPool::SetMainThread();
  Route route(route_tests::LineBuilder().Straight(20).Build());
  const auto& points = route.Points();
  const RoutePoint& from = *points[10];
  const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
  AI::TrackAheadMemo memo;

  EXPECT_TRUE(memo.SurelyClear(route, from, ahead, 100.0f, true, 50, 1));
  points[15]->SetOccipiedId(1);  // its own mark
  EXPECT_TRUE(memo.SurelyClear(route, from, ahead, 100.0f, true, 50, 1));
  points[15]->SetOccipiedId(2);
  EXPECT_FALSE(memo.SurelyClear(route, from, ahead, 100.0f, true, 50, 1));
  EXPECT_TRUE(memo.SurelyClear(route, from, ahead, 100.0f, true, 50, 2));
  points[15]->SetOccipiedId(0);
  // A slight turn keeps the course.
  EXPECT_TRUE(memo.SurelyClear(route, from, glm::normalize(ahead + glm::vec3(0.1f, 0.0f, 0.0f)),
                               100.0f, true, 50, 1));
  EXPECT_EQ(memo.Traces(), 1u);

  // Another train behind: seen once the direction turns about, from another point, or with a
  // longer reach.
  points[5]->SetOccipiedId(2);
  EXPECT_FALSE(memo.SurelyClear(route, from, -ahead, 100.0f, true, 50, 1));
  EXPECT_TRUE(memo.SurelyClear(route, *points[4], -ahead, 100.0f, true, 50, 1));
  EXPECT_TRUE(memo.SurelyClear(route, from, -ahead, 20.0f, true, 50, 1));
  EXPECT_FALSE(memo.SurelyClear(route, from, -ahead, 25.0f, true, 50, 1));
  EXPECT_FALSE(memo.SurelyClear(route, from, ahead, 100.0f, false, 50, 1));
  EXPECT_EQ(memo.Traces(), 6u);

  // A shifted origin moves every point: traced again, same answer.
  route.Move(glm::vec3(3.0f, 0.0f, 40.0f));
  EXPECT_FALSE(memo.SurelyClear(route, from, ahead, 100.0f, false, 50, 1));
  EXPECT_EQ(memo.Traces(), 7u);
}

// Found clear once, the memo reads the marks again only when a point of its course got a new
// holder (or the journal can no longer tell), yet answers as the walk does.
TEST(TrackAheadMemoTest, ReadsMarksAgainOnlyAfterAPointOfTheCourseGotANewHolder) {
  engine::TaskPool::SetMainThread();
  Route route(route_tests::LineBuilder().Straight(40).Build());
  const auto& points = route.Points();
  const RoutePoint& from = *points[10];  // 30 m ahead: points 11 to 16
  const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
  AI::TrackAheadMemo memo;
  const auto clear = [&](std::uint8_t trainId) {
    return memo.SurelyClear(route, from, ahead, 30.0f, true, 50, trainId);
  };

  EXPECT_TRUE(clear(1));
  points[20]->SetOccipiedId(2);  // beyond the reach
  points[5]->SetOccipiedId(3);   // behind
  points[14]->SetOccipiedId(0);  // a release
  EXPECT_TRUE(clear(1));
  EXPECT_EQ(memo.MarkReads(), 1u);
  EXPECT_TRUE(clear(2));  // another train's question
  EXPECT_EQ(memo.MarkReads(), 2u);

  points[16]->SetOccipiedId(3);
  EXPECT_FALSE(clear(1));
  EXPECT_FALSE(clear(1));  // not clear: read every time
  points[16]->SetOccipiedId(0);
  EXPECT_TRUE(clear(1));
  EXPECT_EQ(memo.MarkReads(), 5u);

  // More new holders elsewhere than the journal keeps: read once more, then quiet again; a
  // holder on the course hidden among them is still seen.
  for (std::uint64_t i = 0; i <= OccupancyJournal::kCapacity; ++i)
    points[30]->SetOccipiedId(static_cast<std::uint8_t>(2 + i % 2));
  EXPECT_TRUE(clear(1));
  EXPECT_TRUE(clear(1));
  EXPECT_EQ(memo.MarkReads(), 6u);
  points[11]->SetOccipiedId(4);
  for (std::uint64_t i = 0; i <= OccupancyJournal::kCapacity; ++i)
    points[30]->SetOccipiedId(static_cast<std::uint8_t>(2 + i % 2));
  EXPECT_FALSE(clear(1));
  points[11]->SetOccipiedId(0);

  // Marks coming and going anywhere on the line, a few per question, as trains move on.
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> anyPoint(0, points.size() - 1);
  // Free two times in three, so that the course is now clear, now held.
  std::uniform_int_distribution<int> anyHolder(-6, 3);
  int held = 0;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    for (int change = 0; change < 2; ++change)
      points[anyPoint(random)]->SetOccipiedId(
          static_cast<std::uint8_t>(std::max(0, anyHolder(random))));
    const bool walked = Walked(route, from, ahead, 30.0f, true);
    EXPECT_EQ(clear(1), !walked);
    held += walked;
  }
  EXPECT_GT(held, 40);
  EXPECT_LT(held, 360);
}

}  // namespace
}  // namespace ai_tests
