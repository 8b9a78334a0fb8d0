/*
 * Plays station visits in a test world and checks who gets out, who boards, which penalties are
 * raised and what goes back to the pool. The fixture helpers depend on each other: the line comes
 * before the train, the pool before loading, and the stations before the manager is woken. From
 * there a moving train crosses the entry and exit points of the line, or a test calls Action or
 * EnableStation itself and skips the driving. Crowds and boarding advance with the frames, so most
 * checks follow a few of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "game/train/AITrain.h"
#include "tests/game/world/WorldTestSupport.h"

namespace world_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::DoorState;
using Kovrail::PassengersSystem;
using Kovrail::PenaltySystem;
using Kovrail::PenaltyType;
using Kovrail::Platform;
using Kovrail::Station;

// The penalty list is static and the fixture empties it around a test, so the count covers the
// running test alone.
int CountOf(PenaltyType type) {
  return static_cast<int>(
      std::count(PenaltySystem::Penalties.begin(), PenaltySystem::Penalties.end(), type));
}

class StationVisitTest : public WorldFixture {};

// The whole stop as the player drives it: entry point, stop, doors, alighting shares,
// boarding, departure, exit point.
TEST_F(StationVisitTest, FullStopLetsEachWagonOutItsShareAndBoardsTheWaiting) {
  // The train spawns at index 40 and points are 5 m apart, so the entry point is 20 m past the
  // spawn point and the exit point 150 m past it.
  BuildLine(44, 70);
  MakePassengers(34);  // 30 riders and the 4 who wait: the pool never needs to grow
  Station* station =
      MakeStation(7, {{.multiplier = 0.45f, .position = {3, 0, 198}, .size = {1, 1, 30}}});
  WakeManager();
  BaseTrain* train = MakeTrain(5, 2, 8);
  ASSERT_NE(train, nullptr);
  Load(*train, 6);
  ASSERT_EQ(train->PassengersCount(), 30);
  const std::size_t objects = t.world.GetGameObjects().size();
  // Zeroed after loading, so that the 4 checked below are the people who appear on the platform.
  PassengersSystem::SpawnedPassengersCount = 0;

  train->Speed = 36.0f;
  ASSERT_TRUE(t.loop.RunUntil([&] { return train->StationId() == 7; }, 600));
  train->Speed = 0.0f;
  ASSERT_TRUE(station->StationEnabled);
  Platform* platform = station->GetActivePlatform();
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->ArrivedTrain(), train);
  // A share between 0.4 and 0.8 of the multiplier, of a load of 30.
  const int mustLeave = platform->MustLeftPassengers;
  // 0.45 * 0.4 * 30 = 5.4 and 0.45 * 0.8 * 30 = 10.8, which cut down to whole people give 5 and
  // 10.
  EXPECT_GE(mustLeave, 5);
  EXPECT_LE(mustLeave, 10);

  t.Frame();  // the crowd appears at the end of the frame
  ASSERT_EQ(Waiting(*platform).size(), 4u);
  EXPECT_EQ(PassengersSystem::SpawnedPassengersCount, 4);
  t.Frames(5);
  EXPECT_EQ(train->PassengersCount(), 30) << "nobody leaves through closed doors";

  SetDoors(*train, DoorState::Open);
  t.Frame();
  // The share is split by integer division: 7 leaving over 5 wagons is 1 for each, so 5 places
  // stay taken and the other 2 people ride on. One frame after opening, nobody from the platform
  // has got in yet.
  for (Kovrail::Wagon* wagon : train->Wagons) EXPECT_EQ(wagon->TakenPlaces, 6 - mustLeave / 5);
  ASSERT_TRUE(t.loop.RunUntil([&] { return Waiting(*platform).empty(); }, 1200));
  t.Frames(30);  // doors stay open: each wagon let its share out once

  // With 7 due to leave, 5 really do, so 30 - 5 + 4 = 29 are aboard. The running total is not
  // lowered by those who left: 30 loaded and 4 boarded make 34.
  EXPECT_EQ(train->PassengersCount(), 30 - 5 * (mustLeave / 5) + 4);
  EXPECT_EQ(train->TotalPassengers, 34);
  EXPECT_TRUE(platform->IsBoarded);

  SetDoors(*train, DoorState::Closed);
  train->Speed = 36.0f;
  // The exit point sets the train's station number back to 0, which is how the test sees that the
  // visit is over.
  ASSERT_TRUE(t.loop.RunUntil([&] { return train->StationId() == 0; }, 1200));
  EXPECT_FALSE(station->StationEnabled);
  EXPECT_EQ(station->activePlatform, -1);
  EXPECT_TRUE(PenaltySystem::Penalties.empty());
  EXPECT_EQ(t.world.GetGameObjects().size(), objects) << "a visit creates and destroys nothing";
}

// One way of going through the station. The train starts with 5 wagons of 2 riders, so
// expectedLoad stays 10 unless somebody gets out; speed has no effect when openDoors is false.
struct LeavingCase {
  const char* name;
  float multiplier;
  bool lastStation;
  bool openDoors;
  float speed;  // km/h while the doors are open
  int expectedPenalties;
  int expectedLoad;  // of 10 aboard
};

class LeavingStation : public StationVisitTest,
                       public ::testing::WithParamInterface<LeavingCase> {};

// The line has no station points here; the test calls its own, so no driving is needed and the
// cases differ only in their parameters.
TEST_P(LeavingStation, RaisesPassedStationOnlyWhenBoardingNeverStarted) {
  const LeavingCase& c = GetParam();
  BuildLine();
  MakePassengers(20);
  Station* station = MakeStation(
      7, {{.multiplier = c.multiplier, .lastStation = c.lastStation, .size = {1, 1, 30}}});
  WakeManager();
  BaseTrain* train = MakeTrain(5, 2, 8);
  Load(*train, 2);
  Kovrail::StationStart entry;
  entry.StationId = 7;
  entry.StationLine = 1;
  Kovrail::StationEnd exit;
  exit.StationId = 7;

  entry.Action(train);
  t.Frame();
  if (c.openDoors) {
    // Set before the doors open, because the speed with open doors decides the outcome: at 0 the
    // visit counts as boarded, at 5 km/h it is still penalised as passed.
    train->Speed = c.speed;
    SetDoors(*train, DoorState::Open);
    // Two frames are enough for riders to get out but too few for the waiting to walk in, so the
    // load can only fall here.
    t.Frames(2);
    SetDoors(*train, DoorState::Closed);
  }
  // Repeated on every frame while the exit point is the one ahead.
  for (int frame = 0; frame < 3; ++frame) {
    exit.Action(train);
    t.Frame();
  }
  // Three exit calls must still add up to one penalty at most.
  EXPECT_EQ(CountOf(PenaltyType::PASSED_STATION), c.expectedPenalties);
  EXPECT_EQ(train->PassengersCount(), c.expectedLoad);
  EXPECT_FALSE(station->StationEnabled);
  EXPECT_EQ(station->Platforms[0]->SpawnedPassengers, nullptr);
  // With 20 in the pool, 10 aboard leave 10 idle and an emptied train leaves 20. A waiting
  // passenger who was not handed back would make the sum too small.
  std::size_t idle = 0;
  for (const auto& pool : passengers->passengersPool) idle += pool->pooledObjects.size();
  EXPECT_EQ(idle, 20u - static_cast<std::size_t>(c.expectedLoad)) << "waiting ones went back";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingStation,
    ::testing::Values(LeavingCase{"PassingThrough", 0.45f, false, false, 0.0f, 1, 10},
                      // A share of at most 3 of 10 spread over 5 wagons is 0 for each.
                      LeavingCase{"StoppedWithDoorsOpen", 0.45f, false, true, 0.0f, 0, 10},
                      LeavingCase{"EmptyPlatformStillCountsAsBoarded", 0.0f, false, true, 0.0f, 0,
                                  10},
                      LeavingCase{"TerminusLetsEverybodyOut", 0.45f, true, true, 0.0f, 0, 0},
                      LeavingCase{"TerminusPassedWithoutStopping", 0.45f, true, false, 0.0f, 0, 10},
                      LeavingCase{"DoorsOpenedWhileRolling", 0.45f, false, true, 5.0f, 1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry point acts on three frames, yet the change list must hold 7 once, since setting the
// same number again is no change. The train carries the number while the station sleeps, so no
// crowd appears and leaving costs nothing.
TEST_F(StationVisitTest, ComputerTrainSetsItsStationButWakesNone) {
  BuildLine();
  MakePassengers(10);
  Station* station = MakeStation(7, {{.size = {1, 1, 30}}});
  WakeManager();
  BaseTrain* train = MakeTrain(2, 2, 8, "Kovrail.AITrain");
  // The train type is given as a string, so this makes sure that the computer's train was built
  // and not the default player's one.
  ASSERT_NE(dynamic_cast<Kovrail::AITrain*>(train), nullptr);
  std::vector<std::uint16_t> changes;
  auto watch = train->StationChanged.Subscribe([&](std::uint16_t id) { changes.push_back(id); });
  Kovrail::StationStart entry;
  entry.StationId = 7;
  entry.StationLine = 1;
  Kovrail::StationEnd exit;
  exit.StationId = 7;

  for (int frame = 0; frame < 3; ++frame) {
    entry.Action(train);
    t.Frame();
  }
  EXPECT_EQ(train->StationId(), 7);
  EXPECT_FALSE(station->StationEnabled);
  EXPECT_TRUE(Waiting(*station->Platforms[0]).empty());
  exit.Action(train);
  EXPECT_EQ(train->StationId(), 0);
  EXPECT_EQ(changes, (std::vector<std::uint16_t>{7, 0}));
  EXPECT_TRUE(PenaltySystem::Penalties.empty());
}

TEST_F(StationVisitTest, StationWokenForAnUnservedLineStaysAwakeAndUnknownNumbersAreLogged) {
  BuildLine();
  MakePassengers(10);
  Station* station = MakeStation(7, {{.line = 1, .size = {1, 1, 30}}});
  WakeManager();
  BaseTrain* train = MakeTrain(2, 2, 8);
  Kovrail::StationStart entry;
  entry.StationId = 7;
  entry.StationLine = 2;
  Kovrail::StationEnd exit;
  exit.StationId = 7;

  entry.Action(train);
  t.Frame();
  EXPECT_TRUE(station->StationEnabled);
  EXPECT_EQ(station->GetActivePlatform(), nullptr);
  EXPECT_EQ(station->Platforms[0]->ArrivedTrain(), nullptr);
  EXPECT_EQ(Waiting(*station->Platforms[0]).size(), 4u) << "the other track's platform fills too";
  EXPECT_EQ(PassengersSystem::SpawnedPassengersCount, 0) << "only the train's platform counts";
  exit.Action(train);
  EXPECT_TRUE(station->StationEnabled);

  Kovrail::StationStart unknown;
  unknown.StationId = 9;
  unknown.Action(train);
  // The train takes the number even though no station has it; the miss shows up in the log.
  EXPECT_EQ(train->StationId(), 9);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Can't find station with number 9!"));
}

// A passenger back in the pool must not remember the train of its last platform: here the
// same four figures wait at two stations, and at the second one they stand on the other
// track's platform, which never writes their boarding flag.
TEST_F(StationVisitTest, ReusedPassengerForgetsTheTrainItWasHanded) {
  BuildLine();
  MakePassengers(4);
  Station* first = MakeStation(7, {{.position = {30, 0, 190}}});  // far from every doorway
  Station* second = MakeStation(8, {{.line = 2, .position = {3, 0, 190}},
                                    {.multiplier = 0.0f, .line = 1, .position = {-3, 0, 190}}});
  WakeManager();
  BaseTrain* train = MakeTrain(5, 2, 8);
  const std::size_t objects = t.world.GetGameObjects().size();

  first->EnableStation(1, train);
  t.Frame();
  std::vector<Kovrail::Passenger*> crowd = Waiting(*first->Platforms[0]);
  ASSERT_EQ(crowd.size(), 4u);
  SetDoors(*train, DoorState::Open);
  t.Frames(10);
  // Shows that the figures did hold the train; without this the check for null at the second
  // station would prove nothing.
  for (Kovrail::Passenger* passenger : crowd) ASSERT_EQ(passenger->ArrivedTrain(), train);
  SetDoors(*train, DoorState::Closed);
  first->DestroyStation();

  second->EnableStation(1, train);
  t.Frame();
  std::vector<Kovrail::Passenger*> again = Waiting(*second->Platforms[0]);
  // The order in which the pool hands figures out does not matter, so both lists are sorted by
  // address before they are compared.
  std::sort(crowd.begin(), crowd.end());
  std::sort(again.begin(), again.end());
  ASSERT_EQ(again, crowd) << "the pool hands out the same figures";
  // Recorded after the sort, so that places[i] belongs to again[i], and before the doors open, so
  // that any step towards the train shows.
  std::vector<glm::vec3> places;
  for (Kovrail::Passenger* passenger : again) places.push_back(PositionOf(*passenger));
  SetDoors(*train, DoorState::Open);
  t.Frames(60);
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i]->ArrivedTrain(), nullptr);
    EXPECT_EQ(PositionOf(*again[i]), places[i]) << "walked to a train it was never handed";
  }
  EXPECT_EQ(t.world.GetGameObjects().size(), objects);
}

}  // namespace
}  // namespace world_tests
