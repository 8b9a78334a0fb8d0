#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/AIPlayer.h"
#include "game/route/SpawnPoint.h"
#include "game/systems/Doors_717.h"
#include "game/systems/Doors_M110.h"
#include "game/systems/Mask717.h"
#include "game/train/HeadWagon.h"
#include "game/train/TrainData.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using Kovrail::BaseTrain;
using Kovrail::DoorSide;
using Kovrail::DoorState;
using Kovrail::Wagon;

class TrainDoorsOnTrainTest : public train_tests::TrainFixture {
 protected:
  // A line along +Z; trains spawn with their front at z = 500.
  void SetUp() override {
    train_tests::Line line;
    line.Straight(200, glm::vec3(0.0f, 0.0f, 5.0f));
    line.Make<Kovrail::SpawnPoint>(100).Direction = true;
    route = &UseRoute(line);
  }

  BaseTrain* Spawn(const Kovrail::TrainSpawner& spawner) {
    return spawner.CreateTrain(SpawnPointAt(*route, 100));
  }

  // A platform along the right-hand side (+X) of the track, its edge 1.5 m from the track
  // centre and its top 1.1 m above the rail, from z0 to z1.
  void RightPlatform(float z0, float z1) {
    engine::GameObject* platform = t.Create("Platform");
    platform->SetTag("Platform");
    platform->GetTransform().SetPosition({3.5f, 0.55f, (z0 + z1) * 0.5f});
    platform->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 1.1f, z1 - z0});
  }

  template <class Done>
  int FramesUntil(Done done, int limit = 900) {
    for (int frame = 0; frame <= limit; ++frame) {
      if (done()) return frame;
      t.Frame();
    }
    return limit + 1;
  }

  Kovrail::Route* route = nullptr;
};

TEST_F(TrainDoorsOnTrainTest, TheTrainIsOpenOnlyOnceItsSlowestWagonIsOpen) {
  train_tests::TrainParts parts;
  parts.wagonComponents =
      R"({"type": "Kovrail.Doors_M110", "fields": {"_doorsOpenTime": 1, "_doorsCloseTime": 1}})";
  BaseTrain* train = Spawn(*MakeSpawner(parts, 5, 8.0f));
  ASSERT_NE(train, nullptr);
  auto doorsOf = [&](std::size_t k) {
    return dynamic_cast<Kovrail::Doors_M110*>(train->Wagons[k]->Doors());
  };
  ASSERT_NE(doorsOf(2), nullptr);
  doorsOf(2)->_doorsOpenTime = 2.0f;
  std::vector<DoorState> raised;
  auto subscription = train->DoorsStateChanged.Subscribe([&](DoorState s) { raised.push_back(s); });
  t.Frame();  // a first frame, so that frame times count from here

  train->ChangeDoorsState();
  t.Frames(100);  // 1.67 s: every wagon but the slow one is open
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_EQ(doorsOf(k)->CurrentState(), k == 2 ? DoorState::Moving : DoorState::Open) << k;
  EXPECT_EQ(train->DoorsState, DoorState::Closed);
  EXPECT_TRUE(raised.empty());

  const int frames = FramesUntil([&] { return !raised.empty(); });
  EXPECT_NEAR((100 + frames) / 60.0f, 2.5f, 0.03f);
  EXPECT_EQ(raised, std::vector<DoorState>{DoorState::Open});

  // The first wagon on the move makes the train closed at once.
  train->ChangeDoorsState();
  EXPECT_EQ(raised, (std::vector<DoorState>{DoorState::Open, DoorState::Closed}));
  FramesUntil([&] { return doorsOf(0)->CurrentState() == DoorState::Closed; });
  t.Frames(5);
  EXPECT_EQ(raised.size(), 2u);
}

// The authored trains at a platform on their right: every wagon, turned about or not, opens
// the doors that face the platform, finds all of its openings there and none on the other
// side, and the train reports open once.
TEST_F(TrainDoorsOnTrainTest, AuthoredTrainsOpenTheDoorsFacingThePlatform) {
  assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto data = assets->Load<Kovrail::TrainData>("trains/TrainData.json");
  ASSERT_NE(data, nullptr);
  RightPlatform(380.0f, 520.0f);
  std::vector<std::shared_ptr<Kovrail::TrainSpawner>> spawners;
  for (const auto& spawner : data->ArcadeTrains) spawners.push_back(spawner.Shared());
  for (const auto& spawner : data->AITrains) spawners.push_back(spawner.Shared());
  ASSERT_EQ(spawners.size(), 4u);

  for (const auto& spawner : spawners) {
    SCOPED_TRACE(spawner->GetPath());
    log.Clear();
    BaseTrain* train = Spawn(*spawner);
    ASSERT_NE(train, nullptr);
    // A computer driver would work the doors itself at the platform.
    for (Wagon* wagon : train->Wagons)
      for (auto* driver : wagon->GetGameObject().GetComponentsInChildren<Kovrail::AIPlayer>(true))
        t.world.DestroyImmediate(driver);
    t.Frame();  // the doors' Start
    train->DoorsSide = DoorSide::Left;
    EXPECT_FALSE(train->AnyOnStation());
    train->DoorsSide = DoorSide::Right;
    EXPECT_TRUE(train->ExactOnStation());

    std::vector<DoorState> raised;
    auto subscription =
        train->DoorsStateChanged.Subscribe([&](DoorState s) { raised.push_back(s); });
    for (Wagon* wagon : train->Wagons) wagon->TriggerDoors(DoorState::Open, DoorSide::Right);
    EXPECT_LE(FramesUntil([&] { return train->DoorsState == DoorState::Open; }), 900);
    EXPECT_EQ(raised, std::vector<DoorState>{DoorState::Open});

    for (std::size_t k = 0; k < train->Wagons.size(); ++k) {
      SCOPED_TRACE(k);
      Wagon* wagon = train->Wagons[k];
      auto* doors = dynamic_cast<Kovrail::TrainDoors*>(wagon->Doors());
      ASSERT_NE(doors, nullptr);
      // The doors' own side: a car turned about has the platform on its left.
      EXPECT_EQ(doors->CurrentSide(), wagon->IsReversed() ? DoorSide::Left : DoorSide::Right);
      const auto& entrances = wagon->GetEntrances();
      EXPECT_FALSE(entrances.empty());
      for (engine::Transform* entrance : entrances) EXPECT_GT(entrance->GetPosition().x, 0.0f);
      EXPECT_TRUE(doors->IsAllEntrancesAvailable());
      EXPECT_TRUE(wagon->CanPlacePassengers);

      if (auto* doors717 = dynamic_cast<Kovrail::Doors_717*>(doors)) {
        ASSERT_FALSE(doors717->_doorPairs.empty());
        for (const auto& pair : doors717->_doorPairs) {
          const bool facing = pair.DoorSide == doors->CurrentSide();
          EXPECT_EQ(pair.LeftDoor->GetPosition().x > 0.0f, facing);
          EXPECT_NEAR(
              glm::distance(pair.LeftDoor->GetLocalPosition(), pair.LeftDoorOriginalPosition),
              facing ? doors717->_moveDistance : 0.0f, 1e-4f);
          // The leaves part along the car.
          const glm::vec3 apart = pair.LeftDoor->GetPosition() - pair.RightDoor->GetPosition();
          EXPECT_NEAR(std::abs(glm::dot(apart, wagon->GetTransform().Forward())),
                      facing ? 0.6f + 2.0f * doors717->_moveDistance : 0.6f, 1e-3f);
        }
      } else {
        auto* doorsM110 = dynamic_cast<Kovrail::Doors_M110*>(doors);
        ASSERT_NE(doorsM110, nullptr);
        engine::Animator* animator = doorsM110->_trainAnimator.Get();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->GetBool("doors_open"));
        EXPECT_EQ(animator->GetInteger("doors_side"), static_cast<int>(doors->CurrentSide()));
      }
    }

    train->ChangeDoorsState();  // open: closes them
    EXPECT_LE(FramesUntil([&] {
                for (Wagon* wagon : train->Wagons)
                  if (wagon->DoorsState() != DoorState::Closed) return false;
                return true;
              }),
              900);
    EXPECT_EQ(raised, (std::vector<DoorState>{DoorState::Open, DoorState::Closed}));
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
    subscription = {};
    RemoveTrain(*train);  // one player's train at a time: each brings its cab's ears
  }
}

TEST_F(TrainDoorsOnTrainTest, TheAuthored717MaskLightsFollowTheDriversSwitch) {
  assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto spawner = assets->Load<Kovrail::TrainSpawner>("trains/81-717_Arcade.json");
  ASSERT_NE(spawner, nullptr);
  BaseTrain* train = Spawn(*spawner);
  ASSERT_NE(train, nullptr);
  auto lightsOf = [](Wagon* wagon) {
    auto* mask = wagon->GetGameObject().GetComponentInChildren<Kovrail::Mask717>(true);
    return mask ? mask->_headLight.Get() : nullptr;
  };
  engine::GameObject* front = lightsOf(train->Wagons.back());
  engine::GameObject* rear = lightsOf(train->Wagons.front());
  ASSERT_NE(front, nullptr);
  ASSERT_NE(rear, nullptr);
  EXPECT_FALSE(front->IsActiveSelf());

  train->EnableHeadLight();
  EXPECT_TRUE(train->HeadLightEnabled);
  EXPECT_TRUE(front->IsActiveSelf());
  EXPECT_FALSE(rear->IsActiveSelf());  // the rear cab is not driven
  train->EnableHeadLight();
  EXPECT_FALSE(front->IsActiveSelf());
}

}  // namespace
