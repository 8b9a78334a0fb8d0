#include "game/systems/DestinationSign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "game/route/EndPoint.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationStart.h"
#include "game/train/BaseTrain.h"
#include "game/train/TrainSpawner.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using Kovrail::EndPoint;
using Kovrail::SpawnPoint;
using Kovrail::StationStart;
using Kovrail::Systems::DestinationSign;
using train_tests::FakeSign;
using train_tests::Line;

// A ring: track 1 from z = 0 to 195 at x = 6 (station 2's entry at point 30, its end point
// at 34), a loop round to track 2 running back at x = -6 (station 1's entry at point 76, its
// end point at 80), and a loop back to the start.
constexpr std::uint16_t kTrack1 = 10, kPastEndOfTrack1 = 37, kTrack2 = 60;

void AddLoop(Line& line, float centreZ, float fromDegrees, float toDegrees, float turn) {
  for (float a = fromDegrees; turn * (toDegrees - a) > 0.0f; a += turn * 30.0f)
    line.Add({6.0f * std::cos(glm::radians(a)), 0.0f, centreZ + 6.0f * std::sin(glm::radians(a))});
}

Line RingLine() {
  Line line;
  line.Straight(40, {0, 0, 5.0f}, {6.0f, 0.0f, 0.0f});
  AddLoop(line, 195.0f, 30.0f, 180.0f, 1.0f);
  line.Straight(40, {0, 0, -5.0f}, {-6.0f, 0.0f, 195.0f});
  AddLoop(line, 0.0f, 210.0f, 360.0f, 1.0f);
  line.Make<StationStart>(30).StationId = 2;
  line.Make<EndPoint>(34);
  line.Make<StationStart>(76).StationId = 1;
  line.Make<EndPoint>(80);
  return line;
}

Kovrail::RoutePointList Ring(Line line) {
  Kovrail::RoutePointList points = line.Build();
  points.back()->NextPoint = 0;
  points.front()->PrevPoint = static_cast<std::uint16_t>(points.size() - 1);
  return points;
}

TEST(DestinationSignTerminus, IsTheStationOfTheFirstEndPointAheadAlongTheCourse) {
  const Kovrail::Route ring(Ring(RingLine()));
  struct Case {
    std::uint16_t from;
    glm::vec3 direction;
    std::uint16_t terminus;
  };
  for (const Case& c : {Case{kTrack1, {0, 0, 1}, 2}, Case{kTrack2, {0, 0, -1}, 1},
                        // past station 2's end point the walk goes round the loop
                        Case{kPastEndOfTrack1, {0, 0, 1}, 1}})
    EXPECT_EQ(DestinationSign::TerminusAhead(ring, *ring.Points()[c.from], c.direction), c.terminus)
        << "from point " << c.from;

  Line plain;
  plain.Straight(30, {0, 0, 5.0f});
  plain.Make<StationStart>(20).StationId = 4;
  const Kovrail::Route noEnd(plain.Build());
  EXPECT_EQ(DestinationSign::TerminusAhead(noEnd, *noEnd.Points()[2], {0, 0, 1}), 0)
      << "a track that ends without an end point has no terminus";
}

class DestinationSignTest : public train_tests::TrainFixture {};

TEST_F(DestinationSignTest, DrivingEndShowsTheTerminusAheadAndTurnsRoundPastTheEndPoint) {
  Line line = RingLine();
  line.Make<SpawnPoint>(kTrack1).Direction = true;
  Kovrail::Route& route = UseRoute(line);
  const Kovrail::RoutePointList& points = route.Points();
  points.back()->NextPoint = 0;
  points.front()->PrevPoint = static_cast<std::uint16_t>(points.size() - 1);
  UseMapData(/*startStationId=*/1, /*lastStationId=*/2);
  train_tests::TrainParts parts;
  parts.trainType = "Kovrail.AITrain";  // computer trains run on past the end point
  parts.headComponents =
      R"({"type": "Kovrail.Systems.DestinationSign"}, {"type": "TrainTest.FakeSign"})";
  Kovrail::BaseTrain* train =
      MakeSpawner(parts, 2, 8.0f)->CreateTrain(SpawnPointAt(route, kTrack1));
  ASSERT_NE(train, nullptr);
  const auto shown = [](Kovrail::Wagon* head) {
    return head->GetGameObject().GetComponent<FakeSign>()->destinations.back();
  };
  Kovrail::Wagon* front = train->Wagons[1];
  Kovrail::Wagon* rear = train->Wagons[0];
  t.Frames(1);
  EXPECT_EQ(shown(front), 2);
  EXPECT_EQ(shown(rear), 1);

  // On to the loop beyond station 2's end point.
  for (int frame = 0; frame < 60 * 30 && shown(front) == 2; ++frame) {
    train->Speed = 40.0f;
    t.Frames(1);
  }
  EXPECT_EQ(shown(front), 1);
  EXPECT_EQ(shown(rear), 2);
  // The driving end hears of a point as it becomes the next one ahead of its leading bogie.
  EXPECT_GT(front->GetTransform().GetPosition().z + 6.5f, 165.0f)
      << "turned only where the front reached the end point (z = 170)";
}

}  // namespace
