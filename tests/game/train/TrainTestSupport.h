#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/BaseSystem.h"
#include "game/core/IDestinationSign.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainDoors.h"
#include "game/core/ITrainHorn.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/route/RoutePoint.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/IHeadLight.h"
#include "game/train/IPointReceiver.h"
#include "game/train/TrainSpawner.h"
#include "game/train/Wagon.h"
#include "tests/game/route/LineBuilder.h"
#include "tests/support/TestWorld.h"

// Small trains on small routes, built from prefab files held in memory, and the stand-ins
// for the components that trains call but do not own (doors, signs, horn, head lights...).
namespace train_tests {

// Doors that do what they are told at once, with openings chosen by the test.
class FakeDoors : public engine::Behaviour, public Kovrail::ITrainDoors {
  KOVRAIL_TYPE(FakeDoors)
  Kovrail::DoorState CurrentState() const override { return m_state; }
  Kovrail::DoorSide CurrentSide() const override { return m_side; }
  void SetCurrentSide(Kovrail::DoorSide side) override { m_side = side; }
  void ChangeState(Kovrail::DoorState newState) override { commands.push_back(newState); }
  const std::vector<engine::Transform*>& GetEntrances(Kovrail::DoorSide side) override {
    askedSides.push_back(side);
    return entrances;
  }
  engine::Event<Kovrail::DoorState>& CurrentDoorsStateChanged() override { return m_changed; }

  // As the doors' own movement would: store and announce.
  void Report(Kovrail::DoorState state) {
    m_state = state;
    m_changed.Raise(state);
  }

  std::vector<Kovrail::DoorState> commands;
  std::vector<Kovrail::DoorSide> askedSides;
  std::vector<engine::Transform*> entrances;

 private:
  Kovrail::DoorState m_state = Kovrail::DoorState::Closed;
  Kovrail::DoorSide m_side = Kovrail::DoorSide::Left;
  engine::Event<Kovrail::DoorState> m_changed;
};

// A train system that writes "<Label>.Init" and "<Label>.Calculate" into a journal.
class RecordingSystem : public Kovrail::Systems::BaseSystem {
  KOVRAIL_TYPE(RecordingSystem)
  static inline std::vector<std::string>* Journal = nullptr;
  std::string Label;
  void Init(Kovrail::BaseTrain* train) override {
    BaseSystem::Init(train);
    if (Journal) Journal->push_back(Label + ".Init");
  }
  void Calculate() override {
    if (Journal) Journal->push_back(Label + ".Calculate");
  }
};

class FakeController : public engine::Behaviour, public Kovrail::Systems::ITrainController {
  KOVRAIL_TYPE(FakeController)
  int position = 0;
  int Position() const override { return position; }
  void SetPosition(int value) override { position = value; }
  int MaxForwardPosition() const override { return 4; }
  int MaxBackwardPosition() const override { return 4; }
  engine::Event<int, int>& PositionChanged() override { return m_changed; }

 private:
  engine::Event<int, int> m_changed;
};

class FakeHeadLight : public engine::Behaviour, public Kovrail::IHeadLight {
  KOVRAIL_TYPE(FakeHeadLight)
  void ChangeState(bool newState) override { states.push_back(newState); }
  bool IsLit() const { return !states.empty() && states.back(); }
  std::vector<bool> states;
};

class FakeReceiver : public engine::Behaviour, public Kovrail::IPointReceiver {
  KOVRAIL_TYPE(FakeReceiver)
  void OnPassedPoint(Kovrail::RoutePoint& point) override { points.push_back(point.Id); }
  std::vector<std::uint16_t> points;
};

class FakeSign : public engine::Behaviour, public Kovrail::IDestinationSign {
  KOVRAIL_TYPE(FakeSign)
  void SetDestination(std::uint16_t index) override { destinations.push_back(index); }
  std::vector<std::uint16_t> destinations;
};

class FakeHorn : public engine::Behaviour, public Kovrail::ITrainHorn {
  KOVRAIL_TYPE(FakeHorn)
  float HornVolume() const override { return volume; }
  void SetHornVolume(float value) override { volume = value; }
  void PlayHorn() override { playing = true; }
  void StopHorn() override { playing = false; }
  float volume = 0.0f;
  bool playing = false;
};

// A point whose action counts the trains it ran for.
class CountingPoint : public Kovrail::RoutePoint {
 public:
  void Action(Kovrail::IPointTrain* train) override {
    if (train) ++actions;
  }
  int actions = 0;
};

// Points linked in a row (ids equal indices), the first and last ending the line.
using Line = route_tests::LineBuilder;

// What the wagon and train prefabs of a test carry.
struct TrainParts {
  std::string trainType = "Kovrail.PlayerTrain";
  float bogeyDistance = 6.5f;
  // Extra component entries (JSON objects, comma-separated) on the train root, the head
  // wagons and every wagon.
  std::string rootComponents;
  std::string headComponents;
  std::string wagonComponents = R"({"type": "TrainTest.FakeDoors"})";
  // Extra object entries (comma-separated) in the train prefab; the root has id 1.
  std::string trainObjects;
};

// A world with a game manager (never woken: the test gives it its route), an asset
// database over memory, and a spawner built from TrainParts.
class TrainFixture : public ::testing::Test {
 protected:
  TrainFixture();
  ~TrainFixture() override;

  // Installs the route on the game manager.
  Kovrail::Route& UseRoute(Line& line);
  // Writes the prefabs and the spawner asset and loads the spawner.
  std::shared_ptr<Kovrail::TrainSpawner> MakeSpawner(const TrainParts& parts, int wagons,
                                                     float wagonDistance);
  // Gives the game manager map data with these terminal stations.
  void UseMapData(std::uint16_t startStationId, std::uint16_t lastStationId);

  // The spawn point with this id (the test made it one).
  static Kovrail::SpawnPoint* SpawnPointAt(const Kovrail::Route& route, std::uint16_t id) {
    return dynamic_cast<Kovrail::SpawnPoint*>(route.GetPointById(id, false, false));
  }
  // Takes a train and its wagons out of the world at once.
  void RemoveTrain(Kovrail::BaseTrain& train) {
    const std::vector<Kovrail::Wagon*> wagons = train.Wagons;
    for (Kovrail::Wagon* wagon : wagons) t.world.DestroyImmediate(&wagon->GetGameObject());
    t.world.DestroyImmediate(&train.GetGameObject());
  }
  static glm::vec3 PositionOf(const engine::Component& component) {
    return component.GetTransform().GetPosition();
  }

  engine::LogCapture log;
  testing_support::TestWorld t;
  GameManager* manager = nullptr;
  engine::AssetDatabase* assets = nullptr;
  int spawnerCount = 0;
};

}  // namespace train_tests
