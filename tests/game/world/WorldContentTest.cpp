/*
 * Loads the game's real content from the source tree and checks that the authored pieces agree
 * with the code that uses them. Passenger pools are built under a sleeping parent, adjusted and
 * then woken; stations are probed through physics as train doors would do it; trains are spawned
 * on a test line and their passenger places measured. The captured log is part of several checks,
 * since a part that is wired wrongly may only complain there.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "game/route/SpawnPoint.h"
#include "game/train/TrainSpawner.h"
#include "game/world/DefaultAnimator.h"
#include "game/world/InstanceAnimator.h"
#include "game/world/StationClocks.h"
#include "game/world/StationDoors.h"
#include "tests/game/world/WorldTestSupport.h"

namespace world_tests {
namespace {

// The authored passengers, stations and passenger places load and fit together.
class WorldContentTest : public WorldFixture {
 protected:
  void SetUp() override {
    assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  }
  // The instancing switch is static, so a test that turned it on would otherwise change which
  // figures later tests get.
  ~WorldContentTest() override { engine::GpuAnimationPlayer::SetInstancingInUse(false); }

  // Instantiated asleep, so that the test can shrink the pool before it wakes.
  engine::GameObject* Build(const char* path, engine::GameObject* sleeping) {
    // A null `sleeping` instantiates with no parent, so the object is awake at once. A prefab that
    // fails to load gives null, which callers must assert on before use.
    auto prefab = assets->Load<engine::Prefab>(path);
    if (!prefab) return nullptr;
    return prefab->Instantiate(t.world, sleeping);
  }

  // The streamed message is evaluated only when the check fails, so `front()` is not called on an
  // empty log.
  void ExpectNoComplaint() { EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text; }
};

TEST_F(WorldContentTest, PassengersSystemFillsOnePoolPerModelOfTheActiveSet) {
  for (bool instancing : {false, true}) {
    SCOPED_TRACE(instancing);
    // Set before the prefab is built and woken, because it decides which set of models fills the
    // pools: figures carry an InstanceAnimator with instancing and a DefaultAnimator without, not
    // both.
    engine::GpuAnimationPlayer::SetInstancingInUse(instancing);
    engine::GameObject* sleeping = t.Create("Sleeping");
    sleeping->SetActive(false);
    engine::GameObject* object = Build("prefabs/world/PassengersSystem.json", sleeping);
    ASSERT_NE(object, nullptr);
    auto* system = object->GetComponent<Kovrail::PassengersSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->PoolSize, 1000);
    // The authored size is checked first and then cut down while the system still sleeps; the
    // pools are filled on waking, so a later change would come after a thousand figures per the
    // authored value.
    system->PoolSize = 20;
    sleeping->SetActive(true);

    ASSERT_EQ(system->passengersPool.size(), 2u);
    for (int i = 0; i < 20; ++i) {
      Kovrail::Passenger* passenger = system->GetPassenger(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
      ASSERT_NE(passenger, nullptr);
      const engine::GameObject& figure = passenger->GetGameObject();
      EXPECT_EQ(figure.GetComponent<Kovrail::World::InstanceAnimator>() != nullptr, instancing);
      EXPECT_EQ(figure.GetComponent<Kovrail::World::DefaultAnimator>() != nullptr, !instancing);
      passenger->Sit();
    }
    t.Frames(3);
    ExpectNoComplaint();
  }
}

// The pool switches every component of a figure on when it hands it out; the engine animator
// rests by itself in a run that draws nothing, and runs as before when drawn.
TEST_F(WorldContentTest, HandedOutPassengersAnimateOnlyWhenDrawn) {
  for (bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "undrawn");
    t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(drawn);
    engine::GameObject* sleeping = t.Create("Sleeping");
    sleeping->SetActive(false);
    engine::GameObject* object = Build("prefabs/world/PassengersSystem.json", sleeping);
    ASSERT_NE(object, nullptr);
    auto* system = object->GetComponent<Kovrail::PassengersSystem>();
    ASSERT_NE(system, nullptr);
    system->PoolSize = 4;
    sleeping->SetActive(true);
    for (int i = 0; i < 4; ++i) {
      Kovrail::Passenger* passenger = system->GetPassenger(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
      ASSERT_NE(passenger, nullptr);
      const auto* animator = passenger->GetGameObject().GetComponent<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      EXPECT_TRUE(animator->IsEnabled());
      EXPECT_EQ(animator->IsResting(), !drawn);
      EXPECT_TRUE(
          passenger->GetGameObject().GetComponent<Kovrail::World::DefaultAnimator>()->IsEnabled());
    }
    // Clears this round's system and figures away, with a frame for the removal, before the next
    // round changes the rendering switch in the same world.
    t.world.Destroy(sleeping);
    t.Frame();
  }
}

TEST_F(WorldContentTest, StationPlatformsAreTaggedVolumesThatTheLeftDoorwaysTouch) {
  for (const char* path :
       {"prefabs/world/Station.json", "prefabs/world/Station_PlatformDoors.json"}) {
    SCOPED_TRACE(path);
    log.Clear();
    engine::GameObject* object = Build(path, nullptr);
    ASSERT_NE(object, nullptr);
    auto* station = object->GetComponent<Kovrail::Station>();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(station->Platforms.size(), 2u);
    EXPECT_EQ(station->Platforms[0]->Line, 1);
    EXPECT_EQ(station->Platforms[1]->Line, 2);
    EXPECT_EQ(station->StationClocks.size(), 2u);
    const bool withDoors = std::string(path).find("Doors") != std::string::npos;
    for (const auto& platform : station->Platforms) {
      EXPECT_TRUE(platform->GetGameObject().CompareTag("Platform"));
      EXPECT_EQ(platform->_stationDoors.Get() != nullptr, withDoors);
    }

    // Track 1 runs at x = +5 and track 2 at x = -5; doorways stand 1.45 m from a track's
    // centre at 1.15 m. Probed as the train doors do, with a 0.5 m sphere.
    auto& physics = t.world.GetService<engine::PhysicsWorld>();
    // Doorways on the side between the tracks sit at x = 3.55 and -3.55 and must touch a platform;
    // those on the far side, at 6.45 and -6.45, must not. With the 0.5 m radius the first sphere
    // spans 3.05 to 4.05. Triggers are included so that a platform volume of that kind is found as
    // well.
    auto probe = [&](float x, float z) {
      std::array<engine::Collider*, 8> found{};
      const int count = physics.OverlapSphere({x, 1.15f, z}, 0.5f, engine::LayerMask::All(),
                                              engine::QueryTriggers::Include, found.data(), 8);
      for (int i = 0; i < count; ++i)
        if (found[i]->CompareTag("Platform")) return true;
      return false;
    };
    for (float z : {-48.0f, 0.0f, 48.0f}) {
      EXPECT_TRUE(probe(5.0f - 1.45f, z)) << z;
      EXPECT_TRUE(probe(-5.0f + 1.45f, z)) << z;
      EXPECT_FALSE(probe(5.0f + 1.45f, z)) << z;
      EXPECT_FALSE(probe(-5.0f - 1.45f, z)) << z;
    }
    // Waking the station for a few frames and putting it back to sleep gives its parts the chance
    // to complain about missing references.
    station->EnableStation(1, nullptr);
    t.Frames(3);
    station->DestroyStation();
    // No passengers system in this world: the platforms say so once each.
    for (const auto& message : log.Messages())
      EXPECT_NE(message.text.find("no passengers system"), std::string::npos) << message.text;
    // Both prefabs are built in the same place, so volumes left over from the first would answer
    // the probes meant for the second.
    t.world.Destroy(object);
    t.Frame();
  }
}

TEST_F(WorldContentTest, EveryWagonOfBothModelsCarriesSeatsAndStandingPlacesInsideItsBody) {
  BuildLine();
  for (const char* path : {"trains/81-717_Arcade.json", "trains/M110_Arcade.json",
                           "trains/81-717_AI.json", "trains/M110_AI.json"}) {
    SCOPED_TRACE(path);
    auto spawner = assets->Load<Kovrail::TrainSpawner>(path);
    ASSERT_NE(spawner, nullptr);
    Kovrail::BaseTrain* train = spawner->CreateTrain(SpawnPointAt(*route, 40));
    ASSERT_NE(train, nullptr);
    for (const Kovrail::Wagon* wagon : train->Wagons) {
      int seats = 0;
      // Every place must lie within 1.3 of the wagon's centre line and 9.6 of its middle. The
      // total has to exceed the seats, which proves at least one standing place, and all places
      // must be free in a newly made train.
      for (const auto& place : wagon->PassengerPlaces) {
        seats += place.IsSitting ? 1 : 0;
        EXPECT_LT(std::abs(place.Position.x), 1.3f);
        EXPECT_LT(std::abs(place.Position.z), 9.6f);
      }
      EXPECT_GT(seats, 0);
      EXPECT_GT(static_cast<int>(wagon->PassengerPlaces.size()), seats);
      EXPECT_EQ(wagon->FreePlaces, wagon->PassengerPlaces.size());
    }
  }
}

}  // namespace
}  // namespace world_tests
