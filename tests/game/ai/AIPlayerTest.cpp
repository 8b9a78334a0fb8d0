#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "game/ai/AIPlayer.h"
#include "game/ai/AITrainController.h"
#include "game/route/ALSPoint.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "tests/game/ai/TrafficTestSupport.h"

namespace {

using namespace Kovrail;
using Signalling::ALSCode;

// One computer train of three wagons 20 m apart on a straight 2 km line (points every 5 m
// along +Z): code ALS60 behind the spawn point, the front head wagon spawned at z = 140, a
// station entry at z = 300 and the station's stop mark further on.
class TrafficAIPlayerTest : public traffic_tests::TrafficFixture {
 protected:
  Route& BuildLine(int stopMarkIndex) {
    train_tests::Line line;
    line.Straight(400);
    line.Make<ALSPoint>(2).ALSCode = ALSCode::ALS60;
    line.Make<SpawnPoint>(30).Direction = true;
    line.Make<StationStart>(60).StationId = 1;
    line.Make<Station_OPV>(static_cast<std::size_t>(stopMarkIndex));
    stopMark = glm::vec3(0.0f, 0.0f, 5.0f * static_cast<float>(stopMarkIndex));
    return UseRoute(line);
  }

  BaseTrain* Spawn(Route& route) {
    spawner = MakeAISpawner();
    train = spawner->CreateTrain(SpawnPointAt(route, 30));
    if (!train) return nullptr;
    controller = ControllerOf(*train);
    driver = DriverOf(*train);
    return controller && driver ? train : nullptr;
  }

  float DistanceToStopMark() const { return glm::distance(HeadPosition(*train), stopMark); }

  glm::vec3 stopMark{0.0f};
  std::shared_ptr<TrainSpawner> spawner;
  BaseTrain* train = nullptr;
  AI::AITrainController* controller = nullptr;
  AIPlayer* driver = nullptr;
};

TEST_F(TrafficAIPlayerTest, OnlyTheDrivingEndDrivesAndEntersServiceRunning) {
  Route& route = BuildLine(100);
  ASSERT_NE(Spawn(route), nullptr);
  t.Frame();
  EXPECT_NEAR(train->Speed, 60.0f, 0.01f) << "60 at once (less a frame of drag)";
  HeadWagon* rear = train->LastWagon.Get();
  ASSERT_NE(rear, nullptr);
  auto* rearDriver = rear->GetGameObject().GetComponent<AIPlayer>();
  ASSERT_NE(rearDriver, nullptr);
  EXPECT_TRUE(driver->IsEnabled());
  EXPECT_FALSE(rearDriver->IsEnabled());

  // The driver follows its cab.
  train->ActiveHeadWagon->DisableCabine();
  EXPECT_FALSE(driver->IsEnabled());
  train->ActiveHeadWagon->EnableCabine();
  EXPECT_TRUE(driver->IsEnabled());
}

TEST_F(TrafficAIPlayerTest, EasesDownToAStopTenMetresShortOfTheStopMark) {
  Route& route = BuildLine(100);
  ASSERT_NE(Spawn(route), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 2.0, 90.0));

  ASSERT_TRUE(controller->TargetPoint().has_value());
  EXPECT_EQ(*controller->TargetPoint(), stopMark);
  EXPECT_GE(DistanceToStopMark(), 10.0f);
  EXPECT_LT(DistanceToStopMark(), 10.2f);  // at rest once under 0.3 km/h
  // The target was set at the station entry, about 200 m out, at full speed.
  const float fromSpeed = controller->initialSpeed;
  const float fromDistance = controller->initialDistance;
  // Set anew on every frame while the entry is the next point, each time a little slower.
  EXPECT_GT(fromSpeed, 57.0f);
  EXPECT_LE(fromSpeed, 60.0f);
  EXPECT_NEAR(fromDistance, 207.0f, 2.0f);

  // Once the approach has begun, every step's speed is the eased share of the speed at the
  // station entry, until the last few metres.
  int checked = 0;
  for (const auto& sample : ProbeOf(*train)->samples) {
    const float remaining = sample.distanceToTarget - 10.0f;
    if (sample.distanceToTarget < 0.0f || sample.distanceToTarget > fromDistance - 1.0f ||
        remaining < 6.0f)
      continue;
    const float eased = fromSpeed * (1.0f - std::exp2(-10.0f * remaining / fromDistance));
    ASSERT_NEAR(sample.speed, eased, 1e-3f) << "at " << sample.distanceToTarget << " m";
    ++checked;
  }
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(DoorCommands(*train).empty()) << "no platform, no doors";
}

// 11 km from the scene's origin, where a float position keeps about a millimetre, the eased
// approach still ends at rest with the head wagon 10 m short of the stop mark.
TEST_F(TrafficAIPlayerTest, EasedStopEndsTenMetresShortElevenKilometresFromTheOrigin) {
  const glm::vec3 far(0.0f, 0.0f, 11000.0f);
  train_tests::Line line;
  line.Straight(400, 5.0f, far);
  line.Make<ALSPoint>(2).ALSCode = ALSCode::ALS60;
  line.Make<SpawnPoint>(30).Direction = true;
  line.Make<StationStart>(60).StationId = 1;
  line.Make<Station_OPV>(100);
  stopMark = far + glm::vec3(0.0f, 0.0f, 500.0f);
  ASSERT_NE(Spawn(UseRoute(line)), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 2.0, 120.0));
  EXPECT_LT(train->Speed, 0.1f);
  EXPECT_GE(DistanceToStopMark(), 10.0f);
  EXPECT_LT(DistanceToStopMark(), 10.2f);
}

struct PlatformCase {
  const char* name;
  float platformFrom;  // z where the platform begins; it ends at the stop mark
  bool dwells;
};

class TrafficStationStopTest : public TrafficAIPlayerTest,
                               public ::testing::WithParamInterface<PlatformCase> {};

// The train stops with its wagons' centres at z = 490, 470 and 450.
TEST_P(TrafficStationStopTest, StandsWithDoorsOpenFifteenSecondsThenClosedFourThenLeaves) {
  const PlatformCase& c = GetParam();
  Route& route = BuildLine(100);
  traffic_tests::PlatformDoors::AtPlatform = [from = c.platformFrom](const glm::vec3& at) {
    return at.z >= from && at.z <= 500.0f;
  };
  ASSERT_NE(Spawn(route), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 0.0, 90.0));

  if (!c.dwells) {
    RunUntilTime(engine::Time::Elapsed() + 40.0);
    EXPECT_TRUE(DoorCommands(*train).empty());
    EXPECT_FALSE(driver->isPlacingPassengers);
    EXPECT_LT(train->Speed, 0.1f);
    return;
  }
  RunUntilTime(engine::Time::Elapsed() + 0.1);
  auto commands = DoorCommands(*train);
  ASSERT_EQ(commands.size(), 3u) << "every wagon is told to open";
  const double opened = commands.front().first;
  EXPECT_EQ(commands.front().second, DoorState::Open);
  EXPECT_TRUE(driver->isPlacingPassengers);

  RunUntilTime(opened + 18.9);
  commands = DoorCommands(*train);
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands.back().second, DoorState::Closed);
  EXPECT_NEAR(commands.back().first - opened, 15.0, 0.05);
  EXPECT_TRUE(controller->TargetPoint().has_value()) << "still standing for the stop";
  for (const auto& sample : ProbeOf(*train)->samples) {
    if (sample.time < opened) continue;
    ASSERT_LT(sample.speed, 0.1f) << "at " << sample.time;
  }

  RunUntilTime(opened + 19.1);
  EXPECT_FALSE(controller->TargetPoint().has_value()) << "the stop is over";
  RunUntilTime(opened + 21.9);
  EXPECT_TRUE(driver->isPlacingPassengers) << "no new stop while pulling out";
  EXPECT_GT(train->Speed, 0.1f);
  RunUntilTime(opened + 22.1);
  EXPECT_FALSE(driver->isPlacingPassengers);

  RunUntilTime(opened + 50.0);
  EXPECT_EQ(DoorCommands(*train).size(), 6u) << "one stop per station";
  EXPECT_GT(train->Speed, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Platforms, TrafficStationStopTest,
                         ::testing::Values(PlatformCase{"EveryWagonAtThePlatform", 440.0f, true},
                                           PlatformCase{"RearWagonOffThePlatform", 460.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another train holding z = 800..815 is seen 250 m (50 points) ahead of the point at z = 550:
// the train is held short of z = 650, before the station's stop mark at z = 700.
TEST_F(TrafficAIPlayerTest, StopsBehindAnOccupiedSectionAndResumesTheApproachWhenItClears) {
  Route& route = BuildLine(140);
  constexpr std::uint8_t kOtherTrain = 200;
  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(kOtherTrain);
  ASSERT_NE(Spawn(route), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 2.0, 90.0));

  const glm::vec3 hold(0.0f, 0.0f, 650.0f);
  EXPECT_TRUE(driver->onOccupiedZone);
  ASSERT_TRUE(controller->TargetPoint().has_value());
  EXPECT_EQ(*controller->TargetPoint(), hold);
  EXPECT_NEAR(glm::distance(HeadPosition(*train), hold), 10.1f, 0.1f);
  ASSERT_TRUE(driver->lastTarget.has_value());
  EXPECT_EQ(*driver->lastTarget, stopMark) << "the station stop waits to be restored";

  // A second hold while held (two answers arriving together) is ignored: taken up, it would
  // keep the hold itself as the stop to go back to.
  driver->StartRoutine(driver->WaitForFreeRoute(route.GetPointById(110, false, false)));
  RunUntilTime(engine::Time::Elapsed() + 5.0);
  EXPECT_EQ(*driver->lastTarget, stopMark);
  EXPECT_LT(train->Speed, 0.1f) << "held while the section stays occupied";

  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(0);
  RunUntilTime(engine::Time::Elapsed() + 1.0);
  EXPECT_FALSE(driver->onOccupiedZone);
  ASSERT_TRUE(controller->TargetPoint().has_value());
  EXPECT_EQ(*controller->TargetPoint(), stopMark);

  // From a standstill the approach creeps up to 10 km/h at a time and stays put within 15 m.
  ASSERT_TRUE(RunUntilStanding(*train, 3.0, 90.0));
  EXPECT_GE(DistanceToStopMark(), 10.0f);
  EXPECT_LE(DistanceToStopMark(), 15.0f);
}

// A hold that ends at a platform makes a station stop there; pulling out afterwards would run
// into the train ahead, so the hold goes on and the train runs free once the track clears.
TEST_F(TrafficAIPlayerTest, AStationStopAtTheHoldKeepsTheTrainHeld) {
  Route& route = BuildLine(140);
  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(200);
  traffic_tests::PlatformDoors::AtPlatform = [](const glm::vec3& at) {
    return at.z >= 590.0f && at.z <= 645.0f;
  };
  ASSERT_NE(Spawn(route), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 0.0, 90.0));
  RunUntilTime(engine::Time::Elapsed() + 30.0);
  // Standing at the platform it stops there (and again every 22 s while held).
  const auto commands = DoorCommands(*train);
  ASSERT_GE(commands.size(), 6u);
  EXPECT_EQ(commands[0].second, DoorState::Open);
  EXPECT_EQ(commands[5].second, DoorState::Closed);
  EXPECT_LT(train->Speed, 0.1f);
  EXPECT_TRUE(driver->onOccupiedZone);
  ASSERT_TRUE(controller->TargetPoint().has_value());
  EXPECT_EQ(*controller->TargetPoint(), glm::vec3(0.0f, 0.0f, 650.0f));

  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(0);
  RunUntilTime(engine::Time::Elapsed() + 30.0);
  EXPECT_FALSE(controller->TargetPoint().has_value()) << "the stop was made";
  EXPECT_GT(train->Speed, 30.0f);
}

// Held short of z = 650, beyond the stop mark at z = 600: the train stops at the station first.
// Held beyond its stop it would stand past its place at the platform, where after a terminus
// platform the code is the stop code, and never start again. Once the stop is made and the
// track clears it runs free.
TEST_F(TrafficAIPlayerTest, AHoldBeyondTheStopMarkStopsAtTheStationFirst) {
  Route& route = BuildLine(120);
  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(200);
  traffic_tests::PlatformDoors::AtPlatform = [](const glm::vec3& at) {
    return at.z >= 540.0f && at.z <= 600.0f;
  };
  ASSERT_NE(Spawn(route), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 2.0, 90.0));
  EXPECT_TRUE(driver->onOccupiedZone);
  EXPECT_GE(DistanceToStopMark(), 10.0f);
  EXPECT_LT(DistanceToStopMark(), 10.5f);
  RunUntilTime(engine::Time::Elapsed() + 20.0);
  const auto commands = DoorCommands(*train);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front().second, DoorState::Open);

  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(0);
  RunUntilTime(engine::Time::Elapsed() + 30.0);
  EXPECT_FALSE(controller->TargetPoint().has_value());
  EXPECT_GT(train->Speed, 30.0f);
}

// Held on a climb of 80 per mille, where the gradient takes more speed from the standing
// three-wagon train (1.44 km/h per second) than the driver's 1.2 km/h per second adds: once
// the track clears it still gets going.
TEST_F(TrafficAIPlayerTest, AHoldOnASteepClimbEndsWithTheTrainUnderWay) {
  train_tests::Line line;
  line.Straight(400, glm::vec3(0.0f, 0.4f, 5.0f));
  line.Make<ALSPoint>(2).ALSCode = ALSCode::ALS60;
  line.Make<SpawnPoint>(30).Direction = true;
  Route& route = UseRoute(line);
  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(200);
  ASSERT_NE(Spawn(route), nullptr);
  ASSERT_TRUE(RunUntilStanding(*train, 2.0, 90.0));
  EXPECT_TRUE(driver->onOccupiedZone);
  const float heldAt = HeadPosition(*train).z;

  for (std::uint16_t id = 160; id <= 163; ++id)
    route.GetPointById(id, false, false)->SetOccipiedId(0);
  RunUntilTime(engine::Time::Elapsed() + 20.0);
  EXPECT_FALSE(driver->onOccupiedZone);
  EXPECT_GT(train->Speed, 20.0f);
  EXPECT_GT(HeadPosition(*train).z, heldAt + 50.0f);
}

// A computer train placed just past a turnaround loop (the way a random spawn point may put
// it) starts with the code in force before the loop, as one anywhere else does: without a
// code it would stand for good and hold up every train behind it.
TEST_F(TrafficAIPlayerTest, ATrainSpawnedPastATurnaroundLoopEntersServiceRunning) {
  train_tests::Line line;
  line.Straight(40);  // z = 0 .. 195 along +Z
  constexpr float kRadius = 30.0f;
  for (int step = 1; step <= 18; ++step) {
    const float angle = 3.14159265f * static_cast<float>(step) / 18.0f;
    line.Add({kRadius - kRadius * std::cos(angle), 0.0f, 195.0f + kRadius * std::sin(angle)});
  }
  line.Straight(40, glm::vec3(0.0f, 0.0f, -5.0f), glm::vec3(2.0f * kRadius, 0.0f, 190.0f));
  line.Make<ALSPoint>(10).ALSCode = ALSCode::ALS40;
  line.Make<SpawnPoint>(78).Direction = true;  // 100 m down the way back
  Route& route = UseRoute(line);
  spawner = MakeAISpawner();
  train = spawner->CreateTrain(SpawnPointAt(route, 78));
  ASSERT_NE(train, nullptr);
  EXPECT_EQ(train->Speed, 40.0f);
  const float startZ = HeadPosition(*train).z;
  RunUntilTime(engine::Time::Elapsed() + 2.0);
  EXPECT_LT(HeadPosition(*train).z, startZ - 15.0f) << "it runs on down the way back";
}

// The computer trains as content/trains authors them: the driver first among the systems,
// the computer driver on both head wagons with only the front one driving, and the code in
// force at the spawn point setting the speed at once.
class TrafficAuthoredTrainTest : public TrafficAIPlayerTest,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(TrafficAuthoredTrainTest, DrivesItself) {
  Route& route = BuildLine(100);
  assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto authored = assets->Load<TrainSpawner>(GetParam());
  ASSERT_NE(authored, nullptr);
  BaseTrain* spawned = authored->CreateTrain(SpawnPointAt(route, 30));
  ASSERT_NE(spawned, nullptr);
  ASSERT_FALSE(spawned->TrainSystems.empty());
  EXPECT_NE(dynamic_cast<AI::AITrainController*>(spawned->TrainSystems.front()), nullptr);
  EXPECT_EQ(spawned->Speed, 60.0f);
  Step();
  AIPlayer* front = DriverOf(*spawned);
  auto* rear = spawned->LastWagon->GetGameObject().GetComponent<AIPlayer>();
  ASSERT_NE(front, nullptr);
  ASSERT_NE(rear, nullptr);
  EXPECT_TRUE(front->IsEnabled());
  EXPECT_FALSE(rear->IsEnabled());
  const float startZ = HeadPosition(*spawned).z;
  RunUntilTime(engine::Time::Elapsed() + 2.0);
  EXPECT_NEAR(spawned->Speed, 60.0f, 0.1f);
  EXPECT_GT(HeadPosition(*spawned).z, startZ + 30.0f) << "it runs";
}

INSTANTIATE_TEST_SUITE_P(Models, TrafficAuthoredTrainTest,
                         ::testing::Values("trains/81-717_AI.json", "trains/M110_AI.json"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Model81_717" : "ModelM110");
                         });

}  // namespace
