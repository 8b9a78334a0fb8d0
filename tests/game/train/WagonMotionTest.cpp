#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/TrainBogey.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::RoutePoint;
using Kovrail::Wagon;

constexpr glm::vec3 kMotionAlongZ(0.0f, 0.0f, 5.0f);

class WagonMotionTest : public TrainFixture {
 protected:
  // Five cars standing behind z = 200 on a straight line along +Z (a point every 5 m).
  BaseTrain* FiveCarTrain() {
    Line line;
    line.Straight(200, kMotionAlongZ);
    line.Make<Kovrail::SpawnPoint>(40).Direction = true;
    route = &UseRoute(line);
    return MakeSpawner({}, 5, 8.0f)->CreateTrain(SpawnPointAt(*route, 40));
  }

  // The z of every bogie of the train.
  static std::vector<float> BogiesZ(const BaseTrain& train) {
    std::vector<float> z;
    for (const Wagon* wagon : train.Wagons) {
      z.push_back(wagon->m_FirstBogey.z);
      z.push_back(wagon->m_SecondBogey.z);
    }
    return z;
  }

  Kovrail::Route* route = nullptr;
};

TEST_F(WagonMotionTest, AllWagonsRunInTheTravelDirectionKeepingTheirSpacing) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  std::vector<glm::vec3> before;
  for (Wagon* wagon : train->Wagons) before.push_back(PositionOf(*wagon));

  train->Speed = 36.0f;  // 10 m/s
  t.Frames(60);
  for (std::size_t k = 0; k < train->Wagons.size(); ++k) {
    SCOPED_TRACE(k);
    const glm::vec3 moved = PositionOf(*train->Wagons[k]) - before[k];
    // A second at 36 km/h less a little rolling drag.
    EXPECT_NEAR(moved.z, 9.97f, 0.04f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    // Reversed wagons keep standing turned about.
    EXPECT_NEAR(train->Wagons[k]->GetTransform().Forward().z, k == 4 ? 1.0f : -1.0f, 1e-4f);
  }
}

TEST_F(WagonMotionTest, OccupancyMarksFollowTheBogiesAndAreReleasedBehind) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  const std::uint8_t id = train->Id();
  train->Speed = 36.0f;
  // Until every bogie has passed the spawn point the rear ones head for it and mark nothing.
  ASSERT_TRUE(t.loop.RunUntil(
      [&] {
        const auto z = BogiesZ(*train);
        return *std::min_element(z.begin(), z.end()) > 260.0f;
      },
      2000));

  const auto z = BogiesZ(*train);
  const float rearmost = *std::min_element(z.begin(), z.end());
  const float foremost = *std::max_element(z.begin(), z.end());
  int marked = 0;
  for (const auto& point : route->Points()) {
    const float pz = point->GetPosition().z;
    const bool held = point->GetOccipiedId() == id;
    marked += held ? 1 : 0;
    SCOPED_TRACE(point->Id);
    // Each bogie holds the point it heads for and the one it has just passed.
    if (pz < rearmost - 5.0f || pz > foremost + 5.0f) {
      EXPECT_FALSE(held);
    }
  }
  // (Not every point in between: a bogie releasing the point behind the one it passed may
  // free a point the bogie behind it is heading for.)
  EXPECT_GE(marked, 2);
  // The one ahead of the front bogie is held, and the spawn point has been let go.
  const auto ahead = static_cast<std::size_t>(std::floor(foremost / 5.0f)) + 1;
  EXPECT_EQ(route->Points()[ahead]->GetOccipiedId(), id);
  EXPECT_EQ(route->Points()[40]->GetOccipiedId(), 0);

  // Run on: what was held is released once the whole train has left it (about 55 m).
  t.Frames(480);
  EXPECT_EQ(route->Points()[ahead]->GetOccipiedId(), 0);
}

TEST_F(WagonMotionTest, AtStandstillNothingMovesBouncesOrRolls) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  std::vector<glm::vec3> positions;
  std::vector<glm::quat> rotations;
  for (Wagon* wagon : train->Wagons) {
    positions.push_back(PositionOf(*wagon));
    rotations.push_back(wagon->GetTransform().GetRotation());
  }
  t.Frames(30);
  for (std::size_t k = 0; k < train->Wagons.size(); ++k) {
    Wagon* wagon = train->Wagons[k];
    EXPECT_EQ(PositionOf(*wagon), positions[k]);
    EXPECT_TRUE(
        engine::MathUtils::Approximately(wagon->GetTransform().GetRotation(), rotations[k]));
    EXPECT_EQ(wagon->JitterTransform->GetLocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(engine::MathUtils::Approximately(wagon->JitterTransform->GetLocalRotation(),
                                                 engine::MathUtils::Identity()));
  }
}

// A standing wagon repeats its last step only while nothing it reads has changed.
TEST_F(WagonMotionTest, AStandingTrainStillFollowsWhatChangesUnderIt) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  t.Frames(5);
  Wagon* wagon = train->Wagons[2];
  const glm::vec3 first = wagon->m_FirstBogey;

  // The track shifted sideways (a floating origin moving the points alone): the bogies
  // land on it where it is now.
  route->Move(glm::vec3(1.0f, 0.0f, 0.0f));
  t.Frame();
  EXPECT_NEAR(wagon->m_FirstBogey.x, first.x - 1.0f, 1e-4f);
  EXPECT_NEAR(wagon->m_SecondBogey.x, first.x - 1.0f, 1e-4f);

  // The wagon itself set 2 m on: its bogies are projected from there.
  t.Frames(3);
  engine::Transform& body = wagon->GetTransform();
  body.SetPosition(body.GetPosition() + glm::vec3(0.0f, 0.0f, 2.0f));
  t.Frame();
  EXPECT_NEAR(wagon->m_FirstBogey.z, first.z + 2.0f, 1e-3f);

  // And it runs off as soon as the train has speed.
  t.Frames(3);
  const glm::vec3 standing = PositionOf(*train->Wagons[0]);
  train->Speed = 36.0f;
  t.Frames(6);
  EXPECT_GT(glm::distance(PositionOf(*train->Wagons[0]), standing), 0.5f);
}

TEST_F(WagonMotionTest, AtSpeedTheBodyRollsButTheDefaultCurveGivesNoBounce) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  float largestRoll = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    train->Speed = 90.0f;
    t.Frame();
    for (Wagon* wagon : train->Wagons) {
      const engine::Transform& body = *wagon->JitterTransform;
      EXPECT_EQ(body.GetLocalPosition(), glm::vec3(0.0f));
      // A roll about the body's own forward axis only, within its amplitude.
      const glm::vec3 forward = body.GetLocalRotation() * glm::vec3(0, 0, 1);
      EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
      const glm::vec3 up = body.GetLocalRotation() * glm::vec3(0, 1, 0);
      const float roll = std::abs(std::atan2(up.x, up.y)) * engine::MathUtils::Rad2Deg;
      EXPECT_LE(roll, 0.2f + 1e-3f);
      largestRoll = std::max(largestRoll, roll);
    }
  }
  EXPECT_GT(largestRoll, 0.01f);
}

TEST_F(WagonMotionTest, BogiesFollowTheTrackAndWheelsSpinWithSpeed) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  t.Frame();  // bogies find their train before their first frame
  auto bogies = train->Wagons[4]->GetGameObject().GetComponentsInChildren<Kovrail::TrainBogey>();
  ASSERT_EQ(bogies.size(), 2u);
  engine::Transform* wheels = bogies[0]->_wheelPairs.at(0).Get();
  ASSERT_NE(wheels, nullptr);
  const glm::quat before = wheels->GetLocalRotation();

  train->Speed = 36.0f;
  t.Frame();
  // t * radius * (speed / 3.6) * 360 = 1/60 * 0.5 * 10 * 360.
  EXPECT_NEAR(engine::MathUtils::Angle(before, wheels->GetLocalRotation()), 30.0f, 0.1f);
  for (auto* bogey : bogies) EXPECT_NEAR(bogey->GetTransform().Forward().z, 1.0f, 1e-4f);
}

TEST_F(WagonMotionTest, BogeyTurnsAtLeastOneDegreePerSecondAtWalkingPace) {
  engine::GameObject* object = t.Create("Bogey");
  auto* bogey = object->AddComponent<Kovrail::TrainBogey>();
  bogey->SetStartDirection(glm::vec3(0, 0, 1));
  t.Frame();  // the frame time is now 1/60 s
  bogey->SetDirection(glm::vec3(1, 0, 0));
  const glm::vec3 forward = object->GetTransform().Forward();
  const float turned = std::atan2(forward.x, forward.z) * engine::MathUtils::Rad2Deg;
  EXPECT_NEAR(turned, 1.0f / 60.0f, 1e-4f);
}

// Where the leading bogie of a wagon stands relative to the point it heads for.
class LeadingBogeyTest : public TrainFixture {
 protected:
  // A one-car train behind z = 100; its first bogie stands `bogeyDistance` - 4 m ahead of
  // the spawn point, heading for the point at z = 105, which is a StationEnd.
  BaseTrain* OneCarTrain(float bogeyDistance) {
    Line line;
    line.Straight(60, kMotionAlongZ);
    line.Make<Kovrail::SpawnPoint>(20).Direction = true;
    line.Make<Kovrail::StationEnd>(21);
    route = &UseRoute(line);
    TrainParts parts;
    parts.bogeyDistance = bogeyDistance;
    return MakeSpawner(parts, 1, 8.0f)->CreateTrain(SpawnPointAt(*route, 20));
  }
  Kovrail::Route* route = nullptr;
};

struct Reach {
  float bogeyDistance;
  bool processed;
};

class LeadingBogeyReachTest : public LeadingBogeyTest,
                              public ::testing::WithParamInterface<Reach> {};

TEST_P(LeadingBogeyReachTest, PointIsProcessedOnlyWithinAMetreOfTheLeadingBogey) {
  const Reach& c = GetParam();
  BaseTrain* train = OneCarTrain(c.bogeyDistance);
  ASSERT_NE(train, nullptr);
  Wagon* wagon = train->Wagons[0];
  ASSERT_EQ(wagon->firstPoint->Id, 21);
  wagon->DroppedPassengers = true;
  t.Frame();
  // A StationEnd lets the wagon drop passengers again at the next stop.
  EXPECT_EQ(wagon->DroppedPassengers, !c.processed);
  EXPECT_EQ(wagon->UsedPointId, c.processed ? 21 : 65535);
}

// 1.01 m and 0.99 m short of the point.
INSTANTIATE_TEST_SUITE_P(OneMetre, LeadingBogeyReachTest,
                         ::testing::Values(Reach{7.99f, false}, Reach{8.01f, true}));

TEST_F(LeadingBogeyTest, PointIsProcessedOnceWhileItStaysTheLastProcessed) {
  BaseTrain* train = OneCarTrain(8.01f);
  ASSERT_NE(train, nullptr);
  Wagon* wagon = train->Wagons[0];
  int runs = 0;
  wagon->RoutePointsActions.emplace_back(typeid(Kovrail::StationEnd), [&](RoutePoint&) { ++runs; });
  t.Frames(10);
  EXPECT_EQ(runs, 1);
}

TEST_F(LeadingBogeyTest, PointStaysOutOfReachWhenTheWorldShiftsUnderAStandingWagon) {
  BaseTrain* train = OneCarTrain(7.99f);
  ASSERT_NE(train, nullptr);
  Wagon* wagon = train->Wagons[0];
  t.Frames(3);
  ASSERT_EQ(wagon->UsedPointId, 65535);
  // The scene and the points half a metre on, as the floating origin moves them: the point
  // read before the move, against the moved bogie, would be within a metre of it.
  const glm::vec3 shift(0.0f, 0.0f, -0.5f);
  for (engine::GameObject* root : t.world.GetActiveScene().GetRootGameObjects())
    root->GetTransform().SetPosition(root->GetTransform().GetPosition() - shift);
  route->Move(shift);
  t.Frames(3);
  EXPECT_EQ(wagon->UsedPointId, 65535);
}

TEST_F(LeadingBogeyTest, ReversedWagonLeadsWithItsSecondBogey) {
  Line line;
  line.Straight(60, kMotionAlongZ);
  line.Make<Kovrail::StationEnd>(20);
  route = &UseRoute(line);
  TrainParts parts;
  // The rear car's second bogie stands 0.5 m behind the point, its first one far behind;
  // the front car's first bogie has passed the point.
  parts.bogeyDistance = 11.5f;
  BaseTrain* train =
      MakeSpawner(parts, 2, 8.0f)->CreateAtPoint(route->GetPointById(20, false, false), true);
  ASSERT_NE(train, nullptr);
  Wagon* rear = train->Wagons[0];
  Wagon* front = train->Wagons[1];
  ASSERT_TRUE(rear->IsReversed());
  ASSERT_NEAR(rear->m_SecondBogey.z, 99.5f, 1e-3f);
  rear->DroppedPassengers = true;
  front->DroppedPassengers = true;
  t.Frame();
  EXPECT_FALSE(rear->DroppedPassengers);
  EXPECT_EQ(rear->UsedPointId, 20);
  EXPECT_TRUE(front->DroppedPassengers);
  EXPECT_EQ(front->UsedPointId, 65535);
}

}  // namespace
}  // namespace train_tests
