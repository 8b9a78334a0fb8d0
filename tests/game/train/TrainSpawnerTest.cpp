/*
 * Builds trains through TrainSpawner on short hand-made routes and checks where the wagons stand,
 * which way they face and what the finished train reports. A fixture test installs a route on the
 * game manager, loads a spawner over prefabs held in memory, and then asks it for a train at a
 * route point. Refusals show as a null result, backed by the log or by the objects left in the
 * world. The plain tests at the end need no world: they fill a train catalogue and a sign table by
 * hand and query them.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/Texture.h"
#include "engine/core/World.h"
#include "game/route/SpawnPoint.h"
#include "game/train/AITrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/train/TrainData.h"
#include "game/train/TrainMapData.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::HeadWagon;
using Kovrail::SpawnPoint;
using Kovrail::Wagon;

constexpr glm::vec3 kSpawnAlongZ(0.0f, 0.0f, 5.0f);

class TrainSpawnerTest : public TrainFixture {
 protected:
  // A straight line along +Z, a point every 5 m, with a spawn point at z = 200.
  SpawnPoint& StraightLineWithSpawnAt200(bool direction) {
    Line line;
    line.Straight(60, kSpawnAlongZ);
    SpawnPoint& spawn = line.Make<SpawnPoint>(40);
    // True faces rising ids, so the train stands below z = 200 and looks along +Z; false puts it
    // above 200, looking along -Z.
    spawn.Direction = direction;
    UseRoute(line);
    // The caller uses this reference after the local Line is gone, so the point has to live on in
    // the route that the manager holds.
    return spawn;
  }
};

// One expected train. metresBehind needs exactly one entry per wagon, since the test reads it with
// the wagon's own index.
struct Composition {
  int wagons;
  std::vector<float> metresBehind;  // by index: rear head, intermediate wagons, front head
};

// Joins the spawner fixture to a parameter, so the one test body below runs once per composition,
// each time in a fresh world.
class TrainCompositionTest : public TrainSpawnerTest,
                             public ::testing::WithParamInterface<Composition> {};

TEST_P(TrainCompositionTest, WagonsStandBehindTheSpawnPointAtTheDistancesOfTheirIndices) {
  const Composition& expected = GetParam();
  SpawnPoint& spawn = StraightLineWithSpawnAt200(true);
  auto spawner = MakeSpawner({}, expected.wagons, 8.0f);
  BaseTrain* train = spawner->CreateTrain(&spawn);
  ASSERT_NE(train, nullptr);
  // Must stop the test on a mismatch: the loop indexes metresBehind by wagon, and the front index
  // below needs at least one wagon.
  ASSERT_EQ(train->Wagons.size(), expected.metresBehind.size());

  const std::size_t front = train->Wagons.size() - 1;
  for (std::size_t k = 0; k < train->Wagons.size(); ++k) {
    Wagon* wagon = train->Wagons[k];
    SCOPED_TRACE(k);
    const glm::vec3 position = PositionOf(*wagon);
    // The train runs toward +Z, so behind means a smaller z: the rear head of five cars stands at
    // z = 164, which gives 200 - 164 = 36.
    EXPECT_NEAR(200.0f - position.z, expected.metresBehind[k], 1e-4f);
    EXPECT_NEAR(position.x, 0.0f, 1e-5f);
    // Every wagon but the front stands turned about; all run toward +Z.
    const float facing = glm::dot(wagon->GetTransform().Forward(), glm::vec3(0, 0, 1));
    EXPECT_NEAR(facing, k == front ? 1.0f : -1.0f, 1e-5f);
    EXPECT_EQ(wagon->IsReversed(), k != front);
    EXPECT_NEAR(wagon->TrainDirection().z, 1.0f, 1e-5f);
    // Both ends are heads, so a two-car train has no plain wagon at all.
    const bool isHead = k == 0 || k == front;
    EXPECT_EQ(dynamic_cast<HeadWagon*>(wagon) != nullptr, isHead);
    EXPECT_EQ(wagon->Train(), train);
  }
  auto* frontHead = dynamic_cast<HeadWagon*>(train->Wagons[front]);
  auto* rearHead = dynamic_cast<HeadWagon*>(train->Wagons[0]);
  EXPECT_TRUE(frontHead->IsEnabled());
  // The rear cab is switched off, except in a single car, where index 0 is also the front head and
  // both pointers name the same wagon.
  EXPECT_EQ(rearHead->IsEnabled(), expected.wagons == 1);
  EXPECT_EQ(train->ActiveHeadWagon.Get(), frontHead);
  EXPECT_EQ(train->LastWagon.Get(), rearHead);
  EXPECT_EQ(train->GetHead(), frontHead);
  // Holds for every composition in turn, so numbering has to start again at 1 with each new
  // fixture rather than carry over.
  EXPECT_EQ(train->Id(), 1);
  // Only the range is pinned, both ends included: 98 passes, 99 fails.
  EXPECT_GE(train->RouteNumber, 0);
  EXPECT_LE(train->RouteNumber, 98);
  EXPECT_EQ(train->ReverserPosition, Kovrail::ReverserPosition::Forward);
  // The centre lies midway between the two end wagons: for five cars (36 + 4) / 2 = 20 m behind
  // the point, z = 180; for a single car it is the car's own place, z = 196.
  EXPECT_NEAR(train->CenterPoint().z,
              200.0f - (expected.metresBehind.front() + expected.metresBehind.back()) * 0.5f,
              1e-3f);
}

// With 8 m spacing the places lie at 4, 12, 20, 28 and 36 m, the first being half a spacing. The
// last index takes the place at 4 m and index 0 the farthest one; the indices between count
// outward from the front, so index 1 stands at 4 + 8 = 12 and index 3 at 4 + 24 = 28.
INSTANTIATE_TEST_SUITE_P(WagonDistance8, TrainCompositionTest,
                         ::testing::Values(Composition{5, {36.0f, 12.0f, 20.0f, 28.0f, 4.0f}},
                                           Composition{3, {20.0f, 12.0f, 4.0f}},
                                           Composition{2, {12.0f, 4.0f}}, Composition{1, {4.0f}}));

TEST_F(TrainSpawnerTest, SpawnPointFacingAgainstTheIdsPutsTheTrainOnItsOtherSide) {
  SpawnPoint& spawn = StraightLineWithSpawnAt200(false);
  auto spawner = MakeSpawner({}, 3, 8.0f);
  BaseTrain* train = spawner->CreateTrain(&spawn);
  ASSERT_NE(train, nullptr);
  // The three-car distances 4 and 20 are now added to 200 instead of taken from it, and the front
  // wagon looks along -Z.
  EXPECT_NEAR(PositionOf(*train->Wagons[2]).z, 204.0f, 1e-4f);
  EXPECT_NEAR(PositionOf(*train->Wagons[0]).z, 220.0f, 1e-4f);
  EXPECT_NEAR(train->Wagons[2]->GetTransform().Forward().z, -1.0f, 1e-5f);
  EXPECT_NEAR(train->Wagons[0]->TrainDirection().z, -1.0f, 1e-5f);
}

TEST_F(TrainSpawnerTest, TrainsGetConsecutiveIds) {
  SpawnPoint& spawn = StraightLineWithSpawnAt200(true);
  auto spawner = MakeSpawner({}, 2, 8.0f);
  // Both trains are made at the same point with no frame between them; the first does not keep the
  // second from being built.
  EXPECT_EQ(spawner->CreateAtPoint(&spawn, true)->Id(), 1);
  EXPECT_EQ(spawner->CreateAtPoint(&spawn, true)->Id(), 2);
}

TEST_F(TrainSpawnerTest, AnyRoutePointSpawnsThereFacingTheWayOfTheNearestSpawnPoint) {
  Line line;
  line.Straight(60, kSpawnAlongZ);
  // Seen from point 40, this one is 20 points or 100 m away and the next only 5 points or 25 m.
  // They face opposite ways, so the side the train lands on shows which was picked.
  line.Make<SpawnPoint>(20).Direction = true;
  line.Make<SpawnPoint>(45).Direction = false;
  Kovrail::Route& route = UseRoute(line);
  auto spawner = MakeSpawner({}, 2, 8.0f);
  // Point 40 (z = 200 m) is nearest to the spawn point at 45, which faces against the ids.
  BaseTrain* train = spawner->CreateTrain(route.GetPointById(40, false, false));
  ASSERT_NE(train, nullptr);
  EXPECT_NEAR(PositionOf(*train->Wagons[1]).z, 200.0f + 4.0f, 1e-4f);
  EXPECT_NEAR(train->Wagons[1]->GetTransform().Forward().z, -1.0f, 1e-5f);
}

TEST_F(TrainSpawnerTest, RouteWithoutSpawnPointsSpawnsNothing) {
  Line line;
  line.Straight(20, kSpawnAlongZ);
  Kovrail::Route& route = UseRoute(line);
  auto spawner = MakeSpawner({}, 2, 8.0f);
  // Counted after the spawner is loaded, so that only objects left by CreateTrain itself could
  // change the number.
  const std::size_t objects = t.world.GetGameObjects().size();
  EXPECT_EQ(spawner->CreateTrain(route.GetPointById(10, false, false)), nullptr);
  EXPECT_EQ(t.world.GetGameObjects().size(), objects);
}

TEST_F(TrainSpawnerTest, NothingToSpawnWithoutHeadTemplateOrWagons) {
  SpawnPoint& spawn = StraightLineWithSpawnAt200(true);
  auto noWagons = MakeSpawner({}, 0, 8.0f);
  auto noHead = MakeSpawner({}, 5, 8.0f);
  noHead->HeadPrefab = {};
  const std::size_t objects = t.world.GetGameObjects().size();
  for (auto* spawner : {noWagons.get(), noHead.get()}) {
    // Without clearing, the message from the first spawner would satisfy the check for the second.
    log.Clear();
    EXPECT_EQ(spawner->CreateTrain(&spawn), nullptr);
    EXPECT_TRUE(log.Contains("Nothing To Spawn!"));
  }
  EXPECT_EQ(t.world.GetGameObjects().size(), objects);
}

TEST_F(TrainSpawnerTest, PointWithoutTheNeighbourBehindCannotBeSpawnedAt) {
  Line line;
  line.Straight(20, kSpawnAlongZ);
  SpawnPoint& first = line.Make<SpawnPoint>(0);
  first.Direction = true;  // would need a PrevPoint
  UseRoute(line);
  auto spawner = MakeSpawner({}, 2, 8.0f);
  // Facing rising ids, the train would have to reach back from point 0, where the line has already
  // ended.
  EXPECT_EQ(spawner->CreateTrain(&first), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Can't spawn a train at point 0: no neighbour behind it"));
  t.Frame();  // what was built is gone by the end of the frame
  EXPECT_EQ(t.world.FindObjectsOfType<BaseTrain>(true).size(), 0u);
}

TEST_F(TrainSpawnerTest, HeadWagonsShowTheTerminalAtTheirFarEnd) {
  SpawnPoint& spawn = StraightLineWithSpawnAt200(true);
  // Has to come before the trains are made, because the signs are read straight after CreateTrain
  // with no frame run.
  UseMapData(/*startStationId=*/11, /*lastStationId=*/29);
  TrainParts parts;
  // Two signs per head, to show that the terminal reaches both and not just the first one found.
  parts.headComponents = R"({"type": "TrainTest.FakeSign"}, {"type": "TrainTest.FakeSign"})";
  BaseTrain* five = MakeSpawner(parts, 5, 8.0f)->CreateTrain(&spawn);
  BaseTrain* single = MakeSpawner(parts, 1, 8.0f)->CreateTrain(&spawn);

  // Strings together what the wagon's signs were told, so a second announcement to a sign would
  // lengthen the list and fail the comparison.
  auto destinations = [](Wagon* wagon) {
    std::vector<std::uint16_t> all;
    for (FakeSign* sign : wagon->GetGameObject().GetComponents<FakeSign>())
      all.insert(all.end(), sign->destinations.begin(), sign->destinations.end());
    return all;
  };
  // The rear head is met first in index order.
  EXPECT_EQ(destinations(five->Wagons[0]), (std::vector<std::uint16_t>{29, 29}));
  EXPECT_EQ(destinations(five->Wagons[4]), (std::vector<std::uint16_t>{11, 11}));
  EXPECT_EQ(destinations(single->Wagons[0]), (std::vector<std::uint16_t>{29, 29}));
}

TEST_F(TrainSpawnerTest, TrainKindComesFromTheTrainTemplate) {
  SpawnPoint& spawn = StraightLineWithSpawnAt200(true);
  TrainParts computer;
  // Only the component on the train's root changes; the wagons are the same as for the default
  // player's train.
  computer.trainType = "Kovrail.AITrain";
  EXPECT_NE(dynamic_cast<Kovrail::PlayerTrain*>(MakeSpawner({}, 2, 8.0f)->CreateTrain(&spawn)),
            nullptr);
  BaseTrain* ai = MakeSpawner(computer, 2, 8.0f)->CreateTrain(&spawn);
  EXPECT_NE(dynamic_cast<Kovrail::AITrain*>(ai), nullptr);
  EXPECT_FALSE(ai->CanExit());
}

// The catalogue of spawners.
TEST(TrainDataTest, FindsSpawnersByTypeAndList) {
  // The reference is made around an object built here, so the path is a mere label and no asset is
  // loaded.
  auto spawner = [](Kovrail::TrainType type, const char* path) {
    auto made = std::make_shared<Kovrail::TrainSpawner>();
    made->Train = type;
    return engine::AssetRef<Kovrail::TrainSpawner>(made, path);
  };
  Kovrail::TrainData data;
  data.ArcadeTrains = {spawner(Kovrail::TrainType::Type_81_71, "a717"),
                       spawner(Kovrail::TrainType::Type_M110, "aM110")};
  data.RealisticTrains = {spawner(Kovrail::TrainType::Type_81_71, "r717")};
  data.AITrains = {spawner(Kovrail::TrainType::Type_M110, "aiM110")};
  using Kovrail::TrainType;
  // The second argument chooses between the arcade and realistic lists; the third asks for a
  // computer train, whose list is tried first.
  EXPECT_EQ(data.GetTrain(TrainType::Type_M110, true, true), data.AITrains[0].Get());
  // A computer train without its own version takes the arcade one.
  EXPECT_EQ(data.GetTrain(TrainType::Type_81_71, true, true), data.ArcadeTrains[0].Get());
  EXPECT_EQ(data.GetTrain(TrainType::Type_M110, true, false), data.ArcadeTrains[1].Get());
  EXPECT_EQ(data.GetTrain(TrainType::Type_81_71, false, false), data.RealisticTrains[0].Get());

  engine::LogCapture log;
  // M110 is in the arcade and computer lists but not in the realistic one, and a player's request
  // does not fall back to them.
  EXPECT_EQ(data.GetTrain(TrainType::Type_M110, false, false), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No Trains Added!"));
}

TEST(TrainMapDataTest, SignPictureByStationOrBlack) {
  Kovrail::TrainMapData data;
  auto picture = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{9, 9, 9, 255});
  data.LastStationSigns.resize(1);
  // The lookup goes by this field, not by place in the list: the entry at place 0 answers for
  // station 7.
  data.LastStationSigns[0].Index = 7;
  data.LastStationSigns[0].Texture = engine::AssetRef<engine::Texture>(picture, "signs/7.png");
  EXPECT_EQ(data.GetLastStationTexture(7), picture);
  // No entry has index 8, so a one-pixel opaque black picture comes back instead of null.
  auto black = data.GetLastStationTexture(8);
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(black->Pixels(), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

}  // namespace
}  // namespace train_tests
