#include "game/route/Route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "tests/game/route/LineBuilder.h"

namespace route_tests {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace Kovrail;

const glm::vec3 kAlong{0, 0, 1};  // the direction of increasing ids on the straight line
const glm::vec3 kAgainst{0, 0, -1};

// Kinds derived from point kinds, which the exact-kind searches must not take for them.
struct DepotSpawnPoint : SpawnPoint {};
struct ShortPlatformStop : Station_OPV {};

// Ten points along +Z, 5 m apart: ids 0..9 at z = 0..45.
struct RouteFixture : ::testing::Test {
  static RoutePointList Line(int count = 10) { return LineBuilder().Straight(count).Build(); }
  RoutePoint& At(std::size_t index) { return *route.Points()[index]; }

  Route route{Line()};
};

using RouteLookup = RouteFixture;
using RouteNeighbours = RouteFixture;
using RouteDistance = RouteFixture;
using RouteProjection = RouteFixture;
using RouteQueries = RouteFixture;

TEST(RouteLookupScan, ScansOnlyMatterWhereIdsAndIndicesDisagree) {
  LineBuilder line;
  line.Straight(3);
  line[2].Id = 3;  // as if the record of point 2 had been dropped
  Route route(line.Build());
  const auto& points = route.Points();

  struct Case {
    std::uint16_t id;
    bool searchFromStart, forward;
    const RoutePoint* expected;
  } cases[] = {
      {1, false, false, points[1].get()}, {1, false, true, points[1].get()},
      {3, false, false, points[2].get()},  // a start beyond the end starts at the last point
      {3, true, true, points[2].get()},   {0, true, false, points[0].get()},
      {3, false, true, nullptr},  // the upward scan starts past the point
      {2, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + (c.searchFromStart ? " from start" : "") +
                 (c.forward ? " forward" : " backward"));
    LogCapture capture;
    EXPECT_EQ(route.GetPointById(c.id, c.searchFromStart, c.forward), c.expected);
    EXPECT_EQ(
        capture.Contains(LogLevel::Info, "Can't find point with id " + std::to_string(c.id) + "!"),
        c.expected == nullptr);
  }
}

TEST_F(RouteLookup, NoneIsNothingWithoutAMessage) {
  LogCapture capture;
  EXPECT_EQ(route.GetPointById(RoutePoint::None, false, false), nullptr);
  EXPECT_EQ(route.GetPointById(RoutePoint::None, true, true), nullptr);
  EXPECT_TRUE(capture.Messages().empty());
  EXPECT_EQ(route.GetPointById(42, true, true), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Can't find point with id 42!"));
}

TEST_F(RouteNeighbours, PickTheSideByTheDirectionOfTravel) {
  EXPECT_EQ(route.GetNextPoint(At(5), kAlong), &At(6));
  EXPECT_EQ(route.GetPreviousPoint(At(5), kAlong), &At(4));
  // Against the id order the links swap roles.
  EXPECT_EQ(route.GetNextPoint(At(5), kAgainst), &At(4));
  EXPECT_EQ(route.GetPreviousPoint(At(5), kAgainst), &At(6));
  // Only the sign against the track counts.
  EXPECT_EQ(route.GetNextPoint(At(5), {3, 7, 0.01f}), &At(6));
}

TEST_F(RouteNeighbours, LineEndsFollowTheLinksNotTheDirection) {
  // The last point has no NextPoint: nothing ahead, even travelling toward PrevPoint.
  EXPECT_EQ(route.GetNextPoint(At(9), kAlong), nullptr);
  EXPECT_EQ(route.GetNextPoint(At(9), kAgainst), nullptr);
  EXPECT_EQ(route.GetPreviousPoint(At(9), kAlong), &At(8));
  EXPECT_EQ(route.GetPreviousPoint(At(0), kAlong), nullptr);
  EXPECT_EQ(route.GetPreviousPoint(At(0), kAgainst), nullptr);
  EXPECT_EQ(route.GetNextPoint(At(0), kAlong), &At(1));
  // At the first point going against the ids the neighbour ahead would be PrevPoint: none.
  EXPECT_EQ(route.GetNextPoint(At(0), kAgainst), nullptr);
}

TEST_F(RouteDistance, WalksTheTrackAheadOrBehind) {
  struct Case {
    std::size_t from;
    glm::vec3 direction;
    float distance;
    bool forward;
    glm::vec3 expected;
  } cases[] = {
      {0, kAlong, 12, true, {0, 0, 12}},  {0, kAlong, 10, true, {0, 0, 10}},
      {0, kAlong, 0, true, {0, 0, 0}},    {9, kAlong, 7, false, {0, 0, 38}},
      {8, kAgainst, 7, true, {0, 0, 33}}, {2, kAgainst, 7, false, {0, 0, 17}},
  };
  LogCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.distance));
    const glm::vec3 position =
        route.GetPositionAtDistance(At(c.from), c.direction, c.distance, c.forward, 100);
    EXPECT_NEAR(position.z, c.expected.z, 1e-4f);
    EXPECT_EQ(position.x, 0.0f);
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST(RouteDistanceCurve, InterpolatesOnTheSegmentFromItsNearerPoint) {
  LineBuilder line;
  line.Add({0, 0, 0});
  line.Add({0, 0, 10});
  line.Add({6, 0, 18});  // 10 m on, bearing right
  Route route(line.Build());
  const glm::vec3 position = route.GetPositionAtDistance(*route.Points()[0], kAlong, 15, true, 100);
  EXPECT_NEAR(position.x, 3.0f, 1e-5f);
  EXPECT_NEAR(position.z, 14.0f, 1e-5f);
}

TEST_F(RouteDistance, PastTheEndOfTheLineGivesTheLastPointAndSaysWhere) {
  LogCapture capture;
  EXPECT_EQ(route.GetPositionAtDistance(At(0), kAlong, 100, true, 100), glm::vec3(0, 0, 45));
  EXPECT_TRUE(capture.Contains(
      LogLevel::Warning, "Can't find next point in point 9\ntotalDistance = 45, distance = 100"));
  EXPECT_EQ(route.GetPositionAtDistance(At(6), kAlong, 30.5f, false, 100), glm::vec3(0, 0, 0));
  EXPECT_TRUE(capture.Contains(
      LogLevel::Warning,
      "Can't find previous point in point 0\ntotalDistance = 30, distance = 30.5"));
}

TEST_F(RouteDistance, StopsSilentlyAfterMaxIterationsSegments) {
  LogCapture capture;
  EXPECT_EQ(route.GetPositionAtDistance(At(0), kAlong, 100, true, 2), glm::vec3(0, 0, 10));
  EXPECT_EQ(route.GetPositionAtDistance(At(0), kAlong, 100, true, 0), glm::vec3(0, 0, 0));
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(RouteProjection, ProjectsOntoTheTrackUntilTheBogiePassesItsPoint) {
  RoutePoint* current = &At(3);
  // Short of point 3: onto the line through it, unclamped, and the point stays.
  EXPECT_EQ(route.GetProjectedPosition(7, {1.5f, 0.5f, 12}, kAlong, current), glm::vec3(0, 0, 12));
  EXPECT_EQ(current, &At(3));
  EXPECT_EQ(At(4).GetOccipiedId(), 0);
}

TEST_F(RouteProjection, PassingAPointAdvancesOneAndMovesTheMarks) {
  At(2).SetOccipiedId(7);
  At(3).SetOccipiedId(7);
  RoutePoint* current = &At(3);
  // Well past two points: one advance per call, the position itself is not re-projected.
  EXPECT_EQ(route.GetProjectedPosition(7, {0, 0, 26}, kAlong, current), glm::vec3(0, 0, 26));
  EXPECT_EQ(current, &At(4));
  EXPECT_EQ(At(2).GetOccipiedId(), 0);  // released: the train held it
  EXPECT_EQ(At(3).GetOccipiedId(), 7);  // the point just passed stays held
  EXPECT_EQ(At(4).GetOccipiedId(), 7);

  // A mark of another train behind is left alone.
  At(3).SetOccipiedId(9);
  route.GetProjectedPosition(7, {0, 0, 26}, kAlong, current);
  EXPECT_EQ(current, &At(5));
  EXPECT_EQ(At(3).GetOccipiedId(), 9);
  EXPECT_EQ(At(5).GetOccipiedId(), 7);
}

TEST_F(RouteProjection, RunsAgainstTheIdOrderToo) {
  RoutePoint* current = &At(6);
  EXPECT_EQ(route.GetProjectedPosition(4, {0, 0, 29}, kAgainst, current), glm::vec3(0, 0, 29));
  EXPECT_EQ(current, &At(5));
  EXPECT_EQ(At(5).GetOccipiedId(), 4);
}

TEST_F(RouteProjection, StaysAtTheLastPointAtTheEndOfTheLine) {
  RoutePoint* current = &At(9);
  EXPECT_EQ(route.GetProjectedPosition(1, {0, 0, 60}, kAlong, current), glm::vec3(0, 0, 45));
  EXPECT_EQ(current, &At(9));
  EXPECT_EQ(At(9).GetOccipiedId(), 0);
  // With no point behind at all the bogie is held at its point.
  current = &At(0);
  EXPECT_EQ(route.GetProjectedPosition(1, {0, 0, -3}, kAgainst, current), glm::vec3(0, 0, 0));
}

TEST_F(RouteQueries, DirectionVectorPointsToTheNextPointAhead) {
  EXPECT_EQ(route.GetDirectionVector({0, 0, 12}, At(3), kAlong), glm::vec3(0, 0, 1));
  EXPECT_EQ(route.GetDirectionVector({0, 0, 12}, At(3), kAgainst), glm::vec3(0, 0, -1));
  const glm::vec3 slanted = route.GetDirectionVector({3, 0, 16}, At(3), kAlong);
  EXPECT_NEAR(slanted.x, -0.6f, 1e-6f);
  EXPECT_NEAR(slanted.z, 0.8f, 1e-6f);
  EXPECT_EQ(route.GetDirectionVector({0, 0, 20}, At(3), kAlong), glm::vec3(0.0f));
  // Nothing ahead: straight along +Z, whichever way the train faces.
  EXPECT_EQ(route.GetDirectionVector({0, 0, 44}, At(9), kAlong), glm::vec3(0, 0, 1));
  EXPECT_EQ(route.GetDirectionVector({0, 0, 1}, At(0), kAgainst), glm::vec3(0, 0, 1));
}

struct RouteRandomPoint : ::testing::Test {
  void SetUp() override { saved = engine::Random::State(); }
  void TearDown() override { engine::Random::SetState(saved); }
  engine::RandomState saved;
};

TEST_F(RouteRandomPoint, OnlyFreePointsFartherThan400MetresFromEveryTrain) {
  LineBuilder line;
  line.Add({0, 0, 400});  // exactly 400 m from the first train
  line.Add({0, 0, 400.01f});
  line.Add({0, 0, 1000}).SetOccipiedId(3);
  line.Add({0, 0, -399});  // near the second train
  Route route(line.Build());
  route.TrainCentersProvider = [](std::vector<glm::vec3>& centers) {
    centers.push_back({0, 0, 0});
    centers.push_back({0, 0, -700});
  };
  for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(route.GetRandomPoint(), route.Points()[1].get());

  route.Points()[1]->SetOccipiedId(1);
  EXPECT_EQ(route.GetRandomPoint(), nullptr);
}

TEST_F(RouteRandomPoint, WithoutTrainsEveryFreePointIsACandidate) {
  Route route(LineBuilder().Straight(4).Build());
  route.Points()[2]->SetOccipiedId(5);
  std::set<const RoutePoint*> drawn;
  engine::Random::InitState(1234);
  for (int draw = 0; draw < 200; ++draw) drawn.insert(route.GetRandomPoint());
  EXPECT_EQ(drawn, (std::set<const RoutePoint*>{route.Points()[0].get(), route.Points()[1].get(),
                                                route.Points()[3].get()}));
  EXPECT_EQ(Route().GetRandomPoint(), nullptr);
}

TEST(RouteSpawnPoint, FindsTheStationsSpawnPointOrFallsBackToTheLastOne) {
  LineBuilder line;
  line.Straight(8);
  line.Make<SpawnPoint>(2).StationId = 1;
  line.Make<SpawnPoint>(4).StationId = 2;
  line.Make<DepotSpawnPoint>(6).StationId = 3;  // derived kinds count
  line.Make<StationStart>(7).StationId = 4;
  Route route(line.Build());

  LogCapture capture;
  EXPECT_EQ(route.GetSpawnPoint(1), 2);
  EXPECT_EQ(route.GetSpawnPoint(2), 4);
  EXPECT_EQ(route.GetSpawnPoint(3), 6);
  EXPECT_TRUE(capture.Messages().empty());
  EXPECT_EQ(route.GetSpawnPoint(4), 6);  // the last spawn point, not the first
  EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                               "Spawn point for station 4 not found! Returning default..."));

  EXPECT_EQ(Route(LineBuilder().Straight(3).Build()).GetSpawnPoint(1), 0);
}

TEST(RouteSpawnPoint, ARouteNeverLoadedSaysSo) {
  LogCapture capture;
  EXPECT_EQ(Route().GetSpawnPoint(1), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "WTF? Route isn't initialised!"));
  EXPECT_TRUE(capture.Contains("Spawn point for station 1 not found! Returning default..."));
  EXPECT_FALSE(Route().IsInitialized());
}

// Station entry at 2, stop marks at 4 (a derived kind, no match) and 6, on the ten points.
struct RouteKindSearch : ::testing::Test {
  static RoutePointList Build() {
    LineBuilder line;
    line.Straight(10);
    line.Make<StationStart>(2);
    line.Make<ShortPlatformStop>(4);
    line.Make<Station_OPV>(6);
    return line.Build();
  }
  const RoutePoint* At(std::size_t index) const { return route.Points()[index].get(); }
  Route route{Build()};
};

TEST_F(RouteKindSearch, AlongTheTrackExaminesTheStartAndMaxIterationsBeyond) {
  struct Case {
    std::uint16_t from;
    glm::vec3 direction;
    bool forward;
    std::uint16_t maxIterations;
    std::size_t expected;  // 99: nothing
  } cases[] = {
      {6, kAlong, true, 0, 6},  // the start itself
      {2, kAlong, true, 4, 6},      {2, kAlong, true, 3, 99},      {2, kAlong, true, 65535, 6},
      {7, kAlong, true, 65535, 99},  // end of the line
      {9, kAlong, false, 65535, 6}, {8, kAgainst, true, 65535, 6}, {5, kAgainst, true, 65535, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " max " + std::to_string(c.maxIterations));
    const Station_OPV* found =
        route.GetPoint<Station_OPV>(c.from, c.direction, c.forward, c.maxIterations);
    EXPECT_EQ(found, c.expected == 99 ? nullptr : At(c.expected));
  }
  EXPECT_EQ(route.GetPoint<StationStart>(6, kAlong, false, 65535), At(2));
}

TEST(RouteKindSearchTurn, EndsWhereAFixedDirectionTurnsTheWalkBackAndForth) {
  // A right-angle turn seen with a fixed +Z direction: from point 2 the onward neighbour is
  // not ahead, so the walk steps back to 1, then forward to 2 again, and so on.
  LineBuilder line;
  line.Straight(3);
  line.Add({5, 0, 10});
  line.Make<Station_OPV>(3);
  Route route(line.Build());
  EXPECT_EQ(route.GetPoint<Station_OPV>(0, kAlong, true, 65535), nullptr);
}

TEST(RouteKindSearchTurn, AlongTheCourseFollowsTheTrackRoundATurnaround) {
  // Up +Z, round a half circle and back down -Z: a fixed direction of travel cannot follow
  // the track past the first right angle, the track's own course can, either way along it.
  LineBuilder line;
  line.Straight(10);
  constexpr float kRadius = 20.0f;
  for (int step = 1; step <= 12; ++step) {
    const float angle = 3.14159265f * static_cast<float>(step) / 12.0f;
    line.Add({kRadius - kRadius * std::cos(angle), 0.0f, 45.0f + kRadius * std::sin(angle)});
  }
  line.Straight(10, glm::vec3(0.0f, 0.0f, -5.0f), glm::vec3(2.0f * kRadius, 0.0f, 40.0f));
  line.Make<Station_OPV>(2);
  line.Make<StationStart>(28);
  Route route(line.Build());
  EXPECT_EQ(route.GetPoint<Station_OPV>(30, kAgainst, false, 65535), nullptr);
  EXPECT_EQ(route.GetPointAlongCourse<Station_OPV>(30, kAgainst, false, 65535),
            route.Points()[2].get());
  EXPECT_EQ(route.GetPoint<StationStart>(3, kAlong, true, 65535), nullptr);
  EXPECT_EQ(route.GetPointAlongCourse<StationStart>(3, kAlong, true, 65535),
            route.Points()[28].get());
  EXPECT_EQ(route.GetPointAlongCourse<StationStart>(3, kAlong, true, 20), nullptr);
}

TEST_F(RouteKindSearch, OutwardFindsTheNearestByLinksAndPrefersTheBackwardSide) {
  LineBuilder line;
  line.Straight(12);
  line.Make<Station_OPV>(3);
  line.Make<Station_OPV>(7);
  line.Make<Station_OPV>(10);
  line.Make<StationStart>(0);
  line.Make<StationStart>(9);
  Route outward(line.Build());
  const auto& points = outward.Points();

  EXPECT_EQ(outward.GetPoint<Station_OPV>(*points[5], 65535), points[3].get());  // tie
  EXPECT_EQ(outward.GetPoint<Station_OPV>(*points[6], 65535), points[7].get());
  EXPECT_EQ(outward.GetPoint<Station_OPV>(*points[7], 65535), points[10].get());  // not itself
  EXPECT_EQ(outward.GetPoint<Station_OPV>(*points[5], 1), nullptr);
  EXPECT_EQ(outward.GetPoint<Station_OPV>(*points[5], 2), points[3].get());
  // The start counts only where it ends the line; then that walker keeps standing on it.
  EXPECT_EQ(outward.GetPoint<StationStart>(*points[0], 65535), points[0].get());
  EXPECT_EQ(outward.GetPoint<StationStart>(*points[11], 65535), points[9].get());
  EXPECT_EQ(outward.GetPoint<SpawnPoint>(*points[4], 65535), nullptr);  // both ends reached
  EXPECT_EQ(route.GetPoint<Station_OPV>(*At(5), 65535), At(6));  // derived kinds do not match
}

TEST_F(RouteQueries, MoveShiftsEveryPointAndTheQueriesFollow) {
  route.Move({100, 2, 40});
  EXPECT_EQ(At(0).GetPosition(), glm::vec3(-100, -2, -40));
  EXPECT_EQ(At(9).GetPosition(), glm::vec3(-100, -2, 5));
  EXPECT_EQ(route.GetPositionAtDistance(At(0), kAlong, 12, true, 100), glm::vec3(-100, -2, -28));
  RoutePoint* current = &At(3);
  EXPECT_EQ(route.GetProjectedPosition(1, {-99, 0, -28}, kAlong, current),
            glm::vec3(-100, -2, -28));
}

}  // namespace
}  // namespace route_tests
