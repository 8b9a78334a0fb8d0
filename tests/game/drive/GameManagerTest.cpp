/*
 * Wakes a real GameManager on a generated line and checks train spawning, ids, station lookup, the
 * payout at the end of a route and the stop at the fifth penalty. A test calls Wake, which
 * assembles route, map, trains and UI under a sleeping holder and then activates it, so the
 * manager finds all of it in place. After that the test steps frames or calls the manager
 * directly, and reads its trains, the UI widgets and the static economy, penalty and passenger
 * counters. Money and experience are compared with values read beforehand, not with fixed totals.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/ActiveDrive.h"
#include "game/core/TrainSettings.h"
#include "game/drive/GameUIManager.h"
#include "game/drive/MapData.h"
#include "game/route/JsonRoute.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/HeadWagon.h"
#include "game/train/TrainData.h"
#include "game/world/PassengersSystem.h"
#include "game/world/Station.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;

// A 2 km straight line (a point every 5 m) with spawn points for stations 1 and 2, and a
// game manager that wakes on it with the given number of computer trains.
class GameManagerTest : public train_tests::TrainFixture {
 protected:
  // computerTrains does not include the player's train: Wake(2) ends with three trains.
  // startStation picks the spawn point of the player.
  GameManager* Wake(std::int32_t computerTrains, std::uint16_t startStation = 2) {
    train_tests::Line line;
    line.Straight(400, {0, 0, 5});
    // Point 40 stands at 40 x 5 = 200 m and point 300 at 1500 m, well over the 400 m that spawned
    // trains keep between them.
    auto& first = line.Make<SpawnPoint>(40);
    first.StationId = 1;
    first.Direction = true;
    auto& second = line.Make<SpawnPoint>(300);
    second.StationId = 2;
    second.Direction = true;
    auto routeData = std::make_shared<JsonRoute>();
    routeData->Save(line.Build());

    auto map = std::make_shared<MapData>();
    map->_routeData = engine::AssetRef<BaseRouteData>(routeData, "");
    map->MapTrainsCount = computerTrains;
    map->startStationId = 1;
    map->lastStationId = 2;

    auto trainData = std::make_shared<TrainData>();
    trainData->ArcadeTrains.push_back(
        engine::AssetRef<TrainSpawner>(MakeSpawner(train_tests::TrainParts{}, 3, 20.0f), ""));

    TrainSettings::Train = TrainType::Type_81_71;
    TrainSettings::StartStation = startStation;
    GameManager::Instance = nullptr;  // the fixture's sleeping manager steps aside
    t.world.GetService<ActiveDrive>().Clear();

    engine::GameObject* holder = t.Create("Drive");
    // The holder sleeps while it is filled. Added to an active object, the manager would wake
    // before mapData, TrainData and the UI exist.
    holder->SetActive(false);
    auto* drive = holder->AddComponent<GameManager>();
    drive->mapData = engine::AssetRef<MapData>(map, "");
    drive->TrainData = engine::AssetRef<Kovrail::TrainData>(trainData, "");
    engine::GameObject* ui = t.Create("UI");
    ui->GetTransform().SetParent(&holder->GetTransform());
    gameUI = ui->AddComponent<GameUIManager>();
    passengersText = t.Create("Passengers")->AddComponent<engine::Text>();
    penaltiesText = t.Create("Penalties")->AddComponent<engine::Text>();
    failWindow = t.Create("Fail");
    failWindow->SetActive(false);
    gameUI->PassengersText = passengersText;
    gameUI->PenaltiesText = penaltiesText;
    gameUI->FailRouteWindow = failWindow;
    // The wake runs here, with the first spawning step inside it, so the player's train exists
    // when Wake returns.
    holder->SetActive(true);
    return drive;
  }

  // The time scale is global. A test that ends with the drive paused would otherwise leave it at 0
  // for the next one.
  ~GameManagerTest() override { engine::Time::SetTimeScale(1.0f); }

  GameUIManager* gameUI = nullptr;
  engine::Text* passengersText = nullptr;
  engine::Text* penaltiesText = nullptr;
  engine::GameObject* failWindow = nullptr;
};

TEST_F(GameManagerTest, PlayerSpawnsInsideTheWakeAndComputerTrainsOnePerPhysicsStep) {
  GameManager* drive = Wake(2);
  // The routine's first step runs inside the wake: the player's train and the first
  // computer train exist before anything else starts; then one more per physics step.
  ASSERT_EQ(drive->Trains.size(), 2u);
  EXPECT_EQ(GameManager::Instance, drive);
  BaseTrain* player = drive->PlayerTrain.Get();
  ASSERT_NE(player, nullptr);
  // The front head stands half a wagon behind station 2's spawn point (id 300, z = 1500 m).
  EXPECT_NEAR(player->ActiveHeadWagon->GetTransform().GetPosition().z, 1500.0f - 10.0f, 0.5f);

  // Trains[0] is the player's train. Distances are taken between train centers.
  EXPECT_GT(glm::distance(drive->Trains[1]->CenterPoint(), player->CenterPoint()), 400.0f);
  // The wait may also end at its limit, so the count is asserted again before Trains[2] is read.
  t.loop.RunUntil([&] { return drive->Trains.size() == 3; }, 10);
  ASSERT_EQ(drive->Trains.size(), 3u);
  EXPECT_GT(glm::distance(drive->Trains[2]->CenterPoint(), drive->Trains[1]->CenterPoint()),
            400.0f);
  for (BaseTrain* train : drive->Trains) {
    for (BaseTrain* other : drive->Trains) {
      if (train != other) {
        EXPECT_NE(train->Id(), other->Id());
      }
    }
  }
}

TEST_F(GameManagerTest, NoFreePointStopsSpawningWithItsMessage) {
  GameManager* drive = Wake(20);
  // With one train per physics step, 30 frames are enough for the spawning to run out of free
  // points. Centers more than 400 m apart fit at most five times on 2000 m, so the bound of 8
  // leaves slack.
  t.Frames(30);
  // On 2 km only trains more than 400 m from every other fit: far fewer than 20.
  EXPECT_LT(drive->Trains.size(), 8u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Can't find free point to spawn train!"));
}

TEST_F(GameManagerTest, TrainIdsWrapAfter255AndStationLookupsReport) {
  GameManager* drive = Wake(0);
  // From 254 the next id is 255 and the one after it is 1: the wrap skips 0.
  drive->currentFreeId = 254;
  EXPECT_EQ(drive->GetTrainId(), 255);
  EXPECT_EQ(drive->GetTrainId(), 1);

  log.Clear();
  // Id 0 gives null without a message, while an unknown id such as 7 gives null and logs an error.
  EXPECT_EQ(drive->GetStation(0), nullptr);
  EXPECT_TRUE(log.Messages().empty());
  EXPECT_EQ(drive->GetStation(7), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find station with id 7"));
}

TEST_F(GameManagerTest, StationsAreIndexedByIdAtWake) {
  // The station must exist before Wake, because the index is built there.
  auto* station = t.Create("Station A")->AddComponent<Station>();
  station->Id = 5;
  station->GetGameObject().SetActive(false);  // inactive stations count too
  GameManager* drive = Wake(0);
  EXPECT_EQ(drive->GetStation(5), station);
}

TEST_F(GameManagerTest, EndOfLinePaysAtOnceAndShowsTheWindowOnceTheTrainStands) {
  GameManager* drive = Wake(0);
  BaseTrain* player = drive->PlayerTrain.Get();
  PenaltySystem::AddPenalty(PenaltyType::DOORS_OPEN);
  PenaltySystem::AddPenalty(PenaltyType::MISSED_STATION);
  // Read after both penalties are added, so that it holds the full sum taken off the 500
  // experience.
  const std::int32_t cost = PenaltySystem::GetFullPenaltyCost();
  PassengersSystem::SpawnedPassengersCount = 40;
  player->TotalPassengers = 30;
  player->Speed = 20.0f;
  const std::int32_t moneyBefore = EconomyManager::Money();
  const std::int32_t levelBefore = EconomyManager::Level();
  const std::int32_t experienceBefore = EconomyManager::Experience();

  drive->FinishRoute(player);
  drive->FinishRoute(player);  // a second end point does nothing
  EXPECT_EQ(EconomyManager::Money() - moneyBefore, 375) << "500 x 30/40, paid before the stop";
  // The difference is only compared within one level, since a level gained on the way may change
  // what the experience count starts from.
  if (EconomyManager::Level() == levelBefore) {
    EXPECT_EQ(EconomyManager::Experience() - experienceBefore, 500 - cost);
  }
  EXPECT_TRUE(log.Contains("money to add: 375 total: 30, spawned: 40, mult: 0.75"));
  t.Frames(3);
  EXPECT_FALSE(drive->GamePaused) << "the window waits while the train moves";

  player->Speed = 0.0f;
  t.Frame();
  EXPECT_TRUE(drive->GamePaused);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_EQ(passengersText->GetText(), "75%");
  // Two penalties out of the five that end a route.
  EXPECT_EQ(penaltiesText->GetText(), "2/5");
  // The counter is static, so it is put back for the tests that follow.
  PassengersSystem::SpawnedPassengersCount = 0;
}

TEST_F(GameManagerTest, FifthPenaltyPausesAndShowsTheFailWindow) {
  GameManager* drive = Wake(0);
  for (int i = 0; i < 4; ++i) PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  EXPECT_FALSE(drive->GamePaused);
  // The fifth penalty pauses the drive within this call; no frame is stepped in between.
  PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  EXPECT_TRUE(drive->GamePaused);
  EXPECT_TRUE(failWindow->IsActiveSelf());
  // Called on a paused drive, PauseGame lets time run again.
  drive->PauseGame();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
