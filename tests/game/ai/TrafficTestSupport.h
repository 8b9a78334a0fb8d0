#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Time.h"
#include "game/ai/AIPlayer.h"
#include "game/ai/AITrainController.h"
#include "game/ai/TrafficQueries.h"
#include "game/core/BaseSystem.h"
#include "game/core/ITrainDoors.h"
#include "game/train/AITrain.h"
#include "game/train/HeadWagon.h"
#include "tests/game/train/TrainTestSupport.h"

// Computer trains on small lines: doors that move at once and see a platform wherever the
// test says one is, and a probe that records what the driver left after each physics step.
namespace traffic_tests {

// Doors that open and close at once; a wagon counts as at a platform when the test's
// predicate says so for the wagon's position.
class PlatformDoors : public engine::Behaviour, public Kovrail::ITrainDoors {
  KOVRAIL_TYPE(PlatformDoors)
  // Where platforms are; none without a predicate. Set by the fixture.
  static inline std::function<bool(const glm::vec3&)> AtPlatform;

  Kovrail::DoorState CurrentState() const override { return m_state; }
  Kovrail::DoorSide CurrentSide() const override { return m_side; }
  void SetCurrentSide(Kovrail::DoorSide side) override { m_side = side; }
  void ChangeState(Kovrail::DoorState newState) override {
    commands.emplace_back(engine::Time::Elapsed(), newState);
    m_state = newState;
    m_changed.Raise(newState);
  }
  const std::vector<engine::Transform*>& GetEntrances(Kovrail::DoorSide) override {
    m_entrances.clear();
    if (AtPlatform && AtPlatform(GetTransform().GetPosition()))
      m_entrances.push_back(&GetTransform());
    return m_entrances;
  }
  engine::Event<Kovrail::DoorState>& CurrentDoorsStateChanged() override { return m_changed; }

  // (time in seconds, commanded state)
  std::vector<std::pair<double, Kovrail::DoorState>> commands;

 private:
  Kovrail::DoorState m_state = Kovrail::DoorState::Closed;
  Kovrail::DoorSide m_side = Kovrail::DoorSide::Left;
  engine::Event<Kovrail::DoorState> m_changed;
  std::vector<engine::Transform*> m_entrances;
};

// A system placed after the driver: records, at every physics step, the train's speed and
// the driving head wagon's distance to the driver's target, as the driver saw them.
class DriverProbe : public Kovrail::Systems::BaseSystem {
  KOVRAIL_TYPE(DriverProbe)
  struct Sample {
    double time;
    float speed;
    float distanceToTarget;  // negative without a target
  };
  void Calculate() override;
  std::vector<Sample> samples;
};

// A world with a game manager and computer trains built from test prefabs: the driver and
// the speed supervision on the root, the computer driver on each head wagon, platform doors
// on every wagon.
class TrafficFixture : public train_tests::TrainFixture {
 protected:
  TrafficFixture();
  ~TrafficFixture() override;

  // A spawner of computer trains with `wagons` wagons `wagonDistance` apart; without the
  // driver on the head wagons only the controller drives.
  std::shared_ptr<Kovrail::TrainSpawner> MakeAISpawner(bool withDriver = true, int wagons = 3,
                                                       float wagonDistance = 20.0f);
  // One frame, then the wait for the drivers' route walks: the world runs far faster than
  // real time here, and at a real frame rate every walk is done by the next frame.
  void Step();
  // Runs frames until the train has stood (below 0.1 km/h) for `standSeconds`, at most
  // `maxSeconds`; returns whether it did.
  bool RunUntilStanding(const Kovrail::BaseTrain& train, double standSeconds, double maxSeconds);
  // Runs frames until the world clock reaches `time` seconds.
  void RunUntilTime(double time);

  static Kovrail::AI::AITrainController* ControllerOf(const Kovrail::BaseTrain& train) {
    return train.GetGameObject().GetComponent<Kovrail::AI::AITrainController>();
  }
  static Kovrail::AIPlayer* DriverOf(const Kovrail::BaseTrain& train) {
    Kovrail::HeadWagon* head = train.ActiveHeadWagon.Get();
    return head ? head->GetGameObject().GetComponent<Kovrail::AIPlayer>() : nullptr;
  }
  static DriverProbe* ProbeOf(const Kovrail::BaseTrain& train) {
    return train.GetGameObject().GetComponent<DriverProbe>();
  }
  static glm::vec3 HeadPosition(const Kovrail::BaseTrain& train) {
    return train.ActiveHeadWagon->GetTransform().GetPosition();
  }
  // Every command the doors of all wagons received, in the order given.
  static std::vector<std::pair<double, Kovrail::DoorState>> DoorCommands(
      const Kovrail::BaseTrain& train);
};

}  // namespace traffic_tests
