/*
 * Builds five-car trains on a straight test route and checks what the train works out from its
 * wagons, its systems and the track. Fake doors, horn and controller, and systems that record
 * their calls, take the place of the real parts, so a test can set a wagon's state by hand and
 * read back what the train asked of it. Most state is changed directly, and frames are run only
 * where time matters: rolling, physics steps and fades. JSON snippets in TrainParts add components
 * to the train before it is created, so they have to be filled in before the call that builds it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "engine/render/Shader.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::DoorSide;
using Kovrail::DoorState;
using Kovrail::Wagon;

class BaseTrainTest : public TrainFixture {
 protected:
  // Five cars behind z = 200 on a line along +Z whose points are `step` apart.
  BaseTrain* FiveCarTrain(const TrainParts& parts = {},
                          const glm::vec3& step = glm::vec3(0.0f, 0.0f, 5.0f)) {
    Line line;
    line.Straight(200, step);
    line.Make<Kovrail::SpawnPoint>(40).Direction = true;
    Kovrail::Route& route = UseRoute(line);
    // With the default step, point 40 lies at 40 * 5 = 200 m. The cars are 8 m apart, which puts
    // the two heads 4 * 8 = 32 m from each other. The result can be null, so each test asserts it
    // before use.
    return MakeSpawner(parts, 5, 8.0f)->CreateTrain(SpawnPointAt(route, 40));
  }

  // Dereferences the component without a check, so every wagon passed in must carry FakeDoors.
  static FakeDoors& DoorsOf(Wagon* wagon) {
    return *wagon->GetGameObject().GetComponent<FakeDoors>();
  }
};

struct Rolling {
  const char* name;
  // Negative means the track falls toward the front, so the train gathers speed.
  float heightStep;  // per 5 m of track toward the front
  float startSpeed;  // km/h
  float speedAfterOneSecond;
};

class RollingTest : public BaseTrainTest, public ::testing::WithParamInterface<Rolling> {};

TEST_P(RollingTest, DragAndGradientChangeTheSpeedEveryFrame) {
  const Rolling& c = GetParam();
  BaseTrain* train = FiveCarTrain({}, glm::vec3(0.0f, c.heightStep, 5.0f));
  ASSERT_NE(train, nullptr);
  train->Speed = c.startSpeed;
  t.Frames(60);
  EXPECT_NEAR(train->Speed, c.speedAfterOneSecond, 0.01f);
  // Needed beside the check above, whose tolerance would let a speed of -0.005 pass as standstill.
  EXPECT_GE(train->Speed, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    OneSecond, RollingTest,
    ::testing::Values(
        // 60 km/h on the level: -0.0001 * 60² per second.
        Rolling{"Level", 0.0f, 60.0f, 59.64f},
        // The heads stand 32 m apart: about 2 m of fall, 0.45 km/h per second per metre.
        Rolling{"FrontLower", -0.3125f, 0.0f, 0.898f},
        // Uphill the gradient brakes, but never below standstill.
        Rolling{"FrontHigher", 0.3125f, 0.5f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTrainTest, SystemsInitOnceAndRunEveryPhysicsStepInComponentOrder) {
  std::vector<std::string> journal;
  // The journal is a static pointer to a local vector, so it must be set before the train is
  // built, to catch the Init calls, and cleared before the vector goes out of scope.
  RecordingSystem::Journal = &journal;
  TrainParts parts;
  parts.rootComponents =
      R"({"type": "TrainTest.RecordingSystem", "fields": {"Label": "a"}},
         {"type": "TrainTest.RecordingSystem", "fields": {"Label": "b"}})";
  // The system on the inactive object must stay out of everything: its label d may appear neither
  // among the Init calls nor in TrainSystems.
  parts.trainObjects =
      R"({"id": 2, "parent": 1, "name": "Active", "components": [
           {"type": "TrainTest.RecordingSystem", "fields": {"Label": "c"}}]},
         {"id": 3, "parent": 1, "name": "Inactive", "active": false, "components": [
           {"type": "TrainTest.RecordingSystem", "fields": {"Label": "d"}}]})";
  BaseTrain* train = FiveCarTrain(parts);
  ASSERT_NE(train, nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "b.Init", "c.Init"}));
  ASSERT_EQ(train->TrainSystems.size(), 3u);
  EXPECT_EQ(train->TrainSystems[0]->Train(), train);

  journal.clear();
  // Physics steps are counted instead of assumed, since a frame need not run exactly one.
  const std::uint64_t stepsBefore = t.world.GetTime().fixedStepCount;
  t.Frames(10);
  const auto steps = static_cast<std::size_t>(t.world.GetTime().fixedStepCount - stepsBefore);
  ASSERT_GT(steps, 0u);
  ASSERT_EQ(journal.size(), steps * 3);
  // Entries repeat a, b, c within each step: entry 4 has 4 % 3 = 1 and must come from b.
  for (std::size_t i = 0; i < journal.size(); ++i)
    EXPECT_EQ(journal[i], std::string(1, "abc"[i % 3]) + ".Calculate");
  RecordingSystem::Journal = nullptr;
}

TEST_F(BaseTrainTest, DoorsAreOpenOnlyWhenEveryWagonReportsOpen) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  std::vector<DoorState> raised;
  auto subscription = train->DoorsStateChanged.Subscribe([&](DoorState s) { raised.push_back(s); });

  // Four of five wagons open is not enough, and the train must not raise an event for it.
  for (int k = 0; k < 4; ++k) DoorsOf(train->Wagons[k]).Report(DoorState::Open);
  EXPECT_EQ(train->DoorsState, DoorState::Closed);
  EXPECT_TRUE(raised.empty());

  DoorsOf(train->Wagons[4]).Report(DoorState::Open);
  EXPECT_EQ(train->DoorsState, DoorState::Open);
  EXPECT_EQ(raised, std::vector<DoorState>{DoorState::Open});
  DoorsOf(train->Wagons[4]).Report(DoorState::Open);  // no change, no event
  EXPECT_EQ(raised.size(), 1u);

  // Doors on the move are not open.
  DoorsOf(train->Wagons[2]).Report(DoorState::Moving);
  EXPECT_EQ(train->DoorsState, DoorState::Closed);
  EXPECT_EQ(raised, (std::vector<DoorState>{DoorState::Open, DoorState::Closed}));
  // From moving to closed the wagon changes but the train's own state does not, so no third event
  // follows.
  DoorsOf(train->Wagons[2]).Report(DoorState::Closed);
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(BaseTrainTest, ToggleOpensOnTheStationSideMirroredForReversedWagons) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  // At no station the doors open on the left.
  train->ChangeDoorsState();
  EXPECT_EQ(train->DoorsSide, DoorSide::Left);
  for (std::size_t k = 0; k < train->Wagons.size(); ++k) {
    SCOPED_TRACE(k);
    FakeDoors& doors = DoorsOf(train->Wagons[k]);
    EXPECT_EQ(doors.commands, std::vector<DoorState>{DoorState::Open});
    // Wagons 0 to 3 are turned about and get the side opposite to the train's; the last one keeps
    // the train's side.
    EXPECT_EQ(doors.CurrentSide(), k == 4 ? DoorSide::Left : DoorSide::Right);
    EXPECT_EQ(train->Wagons[k]->DoorsSide, doors.CurrentSide());
    // The fake doors have to report open, or the train would still count as closed and the second
    // toggle would not close them.
    doors.Report(DoorState::Open);
  }
  train->ChangeDoorsState();
  for (Wagon* wagon : train->Wagons) EXPECT_EQ(DoorsOf(wagon).commands.back(), DoorState::Closed);
}

TEST_F(BaseTrainTest, PlatformChecksAskEveryWagonOnTheTrainsSide) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  train->DoorsSide = DoorSide::Right;
  engine::Transform* opening = &train->Wagons[0]->GetTransform();
  EXPECT_FALSE(train->AnyOnStation());
  EXPECT_FALSE(train->ExactOnStation());

  // One wagon with an opening is enough for AnyOnStation, while ExactOnStation needs all five.
  DoorsOf(train->Wagons[1]).entrances = {opening};
  EXPECT_TRUE(train->AnyOnStation());
  EXPECT_FALSE(train->ExactOnStation());
  // Asking the train also updates this flag on the wagons, which the passenger exchange relies on.
  EXPECT_TRUE(train->Wagons[1]->CanPlacePassengers);

  for (Wagon* wagon : train->Wagons) DoorsOf(wagon).entrances = {opening};
  EXPECT_TRUE(train->ExactOnStation());
  // A wagon turned about has its right-hand doors on the train's left.
  EXPECT_EQ(DoorsOf(train->Wagons[4]).askedSides.back(), DoorSide::Right);
  EXPECT_EQ(DoorsOf(train->Wagons[0]).askedSides.back(), DoorSide::Left);
}

TEST_F(BaseTrainTest, OnlyWagonsFacingThePlatformCountTheirStopAsDone) {
  auto* train = dynamic_cast<Kovrail::PlayerTrain*>(FiveCarTrain());
  ASSERT_NE(train, nullptr);
  DoorsOf(train->Wagons[1]).entrances = {&train->Wagons[1]->GetTransform()};
  ASSERT_TRUE(train->AnyOnStation());  // refreshes every wagon's CanPlacePassengers
  // Checks which wagons mark the stop as done, not how the 18 passengers are shared out.
  train->DropPassengers(18);
  for (std::size_t k = 0; k < train->Wagons.size(); ++k)
    EXPECT_EQ(train->Wagons[k]->DroppedPassengers, k == 1) << k;
  EXPECT_EQ(train->Wagons[1]->DropPassengers(5), 0);  // once per stop
}

TEST_F(BaseTrainTest, StationChangedIsRaisedBeforeTheNewIdIsStored) {
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> seen;  // (new, read during the event)
  auto subscription = train->StationChanged.Subscribe(
      [&](std::uint16_t id) { seen.emplace_back(id, train->StationId()); });
  train->SetStationId(7);
  train->SetStationId(7);
  train->SetStationId(0);
  // The second call with 7 raises nothing. A handler still reads the old id: 0 when 7 is
  // announced, 7 when 0 is. Id 0 means no station.
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{7, 0}, {0, 7}}));
  EXPECT_FALSE(train->OnStation());
}

struct Exit {
  const char* name;
  float speed;
  int controllerPosition;
  const char* colliderTag;  // null: no collider by the cab door
  bool canExit;
  bool otherDoor = false;  // the collider lies by the cab door on the spawn's other side
};

class CanExitTest : public BaseTrainTest, public ::testing::WithParamInterface<Exit> {};

TEST_P(CanExitTest, OnlyStandingWithoutTractionNextToAPlatform) {
  const Exit& c = GetParam();
  TrainParts parts;
  // The case sets a controller position, so the train needs a controller to hold it.
  parts.rootComponents = R"({"type": "TrainTest.FakeController"})";
  auto* train = dynamic_cast<Kovrail::PlayerTrain*>(FiveCarTrain(parts));
  ASSERT_NE(train, nullptr);
  ASSERT_NE(train->TrainController.Get(), nullptr);
  train->TrainController->SetPosition(c.controllerPosition);
  train->Speed = c.speed;
  engine::Transform& spawn = *train->ActiveHeadWagon->GetPlayerSpawn();
  glm::vec3 door = spawn.GetLocalPosition();
  // Mirroring the local x gives the door on the other side of the cab.
  if (c.otherDoor) door.x = -door.x;
  // The offset is added after the conversion, so it is 0.3 m along the world's x axis.
  const glm::vec3 edge = spawn.GetParent()->TransformPoint(door) + glm::vec3(0.3f, 0.0f, 0.0f);
  if (c.colliderTag) {
    engine::GameObject* platform = t.Create("Platform edge");
    platform->SetTag(c.colliderTag);
    platform->GetTransform().SetPosition(edge);
    platform->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
  }
  const glm::vec3 before = spawn.GetLocalPosition();
  EXPECT_EQ(train->CanExit(), c.canExit);
  EXPECT_EQ(spawn.GetLocalPosition(), before) << "the question moves nothing";
  // Leaving, the driver steps out where the platform is.
  train->PlaceSpawnAtPlatformDoor();
  // The null test has to come first, because a std::string cannot be built from a null pointer.
  if (c.colliderTag && std::string(c.colliderTag) == "Platform") {
    // The collider's centre is 0.3 m from the door, which leaves 0.08 m of slack.
    EXPECT_LT(glm::distance(spawn.GetPosition(), edge), 0.38f);
  } else {
    EXPECT_EQ(spawn.GetLocalPosition(), before);
  }
}

// Even 0.01 km/h forbids leaving, and so does the first traction position, while a braking
// position does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanExitTest,
    ::testing::Values(Exit{"Standing", 0.0f, 0, "Platform", true},
                      Exit{"Braking", 0.0f, -2, "Platform", true},
                      Exit{"Creeping", 0.01f, 0, "Platform", false},
                      Exit{"Traction", 0.0f, 1, "Platform", false},
                      Exit{"NoPlatformTag", 0.0f, 0, "Untagged", false},
                      Exit{"NothingNear", 0.0f, 0, nullptr, false},
                      Exit{"PlatformOnTheOtherSide", 0.0f, 0, "Platform", true, true},
                      Exit{"OtherSideNotAPlatform", 0.0f, 0, "Untagged", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTrainTest, LeavingTheCabStepsOutThroughTheDoorByThePlatform) {
  auto* train = dynamic_cast<Kovrail::PlayerTrain*>(FiveCarTrain({}));
  ASSERT_NE(train, nullptr);
  train->Speed = 0.0f;
  engine::Transform& spawn = *train->ActiveHeadWagon->GetPlayerSpawn();
  const glm::vec3 before = spawn.GetLocalPosition();
  glm::vec3 door = before;
  door.x = -door.x;
  const glm::vec3 edge = spawn.GetParent()->TransformPoint(door) + glm::vec3(0.3f, 0.0f, 0.0f);
  engine::GameObject* platform = t.Create("Platform edge");
  platform->SetTag("Platform");
  platform->GetTransform().SetPosition(edge);
  platform->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
  ASSERT_TRUE(train->CanExit());
  ASSERT_TRUE(train->CanExit()) << "asking twice gives the same answer";
  EXPECT_EQ(spawn.GetLocalPosition(), before);

  // The manager has to know the train before it can put the player beside it.
  manager->PlayerTrain = train;
  manager->SpawnPlayer();
  EXPECT_FALSE(train->ActiveHeadWagon->IsEnabled());
  // Nothing here moves the spawn explicitly: SpawnPlayer itself must have shifted it to the
  // mirrored door where the platform is.
  EXPECT_LT(glm::distance(spawn.GetPosition(), edge), 0.38f);
}

TEST_F(BaseTrainTest, HornFadesInAndOutAndStopsAtTheEnd) {
  TrainParts parts;
  parts.headComponents = R"({"type": "TrainTest.FakeHorn"})";
  BaseTrain* train = FiveCarTrain(parts);
  ASSERT_NE(train, nullptr);
  auto* horn = train->ActiveHeadWagon->GetGameObject().GetComponent<FakeHorn>();
  ASSERT_EQ(train->ActiveHorn.Get(), horn);

  train->SetHorn(true);
  EXPECT_TRUE(horn->playing);
  t.Frames(21);  // a little over 0.3 s
  EXPECT_FLOAT_EQ(horn->volume, 1.0f);

  train->SetHorn(false);
  // 5 frames are about 0.08 s, still well inside the fade.
  t.Frames(5);
  EXPECT_TRUE(horn->playing);
  EXPECT_LT(horn->volume, 1.0f);
  // Pressed again mid-fade: the fade out is cancelled, so the horn is never stopped.
  train->SetHorn(true);
  // Half a second is longer than the cancelled fade out would have lasted, so a stop left pending
  // would show up here.
  t.Frames(30);
  EXPECT_TRUE(horn->playing);
  EXPECT_FLOAT_EQ(horn->volume, 1.0f);

  train->SetHorn(false);
  t.Frames(21);
  EXPECT_FLOAT_EQ(horn->volume, 0.0f);
  EXPECT_FALSE(horn->playing);
}

TEST_F(BaseTrainTest, CabAndConsoleLightsOfThePlayersTrain) {
  // Shader globals are shared by the whole process and outlive a train. Starting from 0.7 makes
  // the reset to 0 visible.
  engine::Shader::SetGlobalFloat("_PultLight", 0.7f);
  BaseTrain* train = FiveCarTrain();
  ASSERT_NE(train, nullptr);
  // Every head wagon resets the console light when it is initialised.
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_PultLight"), 0.0f);

  // Despite its name the call is a toggle: the flag flips at once, while the light takes 0.25 s to
  // fade up or down.
  train->EnablePultLight();
  EXPECT_TRUE(train->PultLightEnabled);
  t.Frames(15);  // 0.25 s
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_PultLight"), 1.0f);
  train->EnablePultLight();
  t.Frames(15);
  EXPECT_FALSE(train->PultLightEnabled);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_PultLight"), 0.0f);

  engine::GameObject* cabLight = train->ActiveHeadWagon->CabineLight.Get();
  ASSERT_NE(cabLight, nullptr);
  // Also a toggle, but without a fade: no frame is run before the light object is checked.
  train->EnableCabineLight();
  EXPECT_TRUE(train->CabineLightEnabled);
  EXPECT_TRUE(cabLight->IsActiveSelf());
  train->EnableCabineLight();
  EXPECT_FALSE(train->CabineLightEnabled);
  EXPECT_FALSE(cabLight->IsActiveSelf());
}

}  // namespace
}  // namespace train_tests
