#pragma once

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/BaseSystem.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"
#include "game/train/BaseTrain.h"
#include "tests/support/TestWorld.h"

namespace Kovrail::Systems::testing {

// A train root with no wagons: the frame's drag and gradient are left out so that only the
// systems under test move the speed. The real physics step runs the systems.
class SystemsTestTrain : public BaseTrain {
 public:
  void ChangeDoorsState() override {}
  void EnableCabineLight() override {}
  void EnablePultLight() override {}
  void EnableHeadLight() override {}
  void PlayAnnouncer() override {}
  void SetHorn(bool) override {}
  HeadWagon* GetHead() override { return nullptr; }
  bool CanExit() override { return false; }
  void Update() override {}
};

// Speed supervision whose verdicts the test sets.
class FakeArs : public engine::Behaviour, public ITrainARS {
 public:
  Signalling::ALSCode CurrentCode() const override { return code; }
  void SetCurrentCode(Signalling::ALSCode value) override {
    code = value;
    changed.Raise(value);
  }
  bool IsOverspeeding() const override { return overspeeding; }
  bool VZ1Ineffective() const override { return vz1Ineffective; }
  engine::Event<Signalling::ALSCode>& AlsCodeChanged() override { return changed; }

  Signalling::ALSCode code = Signalling::ALSCode::None;
  bool overspeeding = false;
  bool vz1Ineffective = false;
  engine::Event<Signalling::ALSCode> changed;
};

// Brake pneumatics with a cylinder pressure the test sets.
class FakePneumatic : public engine::Behaviour, public ITrainPneumatic {
 public:
  float TrainLinePressure() const override { return 0.0f; }
  float BrakeLinePressure() const override { return 0.0f; }
  float BrakeCylinderPressure() const override { return cylinder; }
  bool CompressorRunning() const override { return false; }
  bool BrakeRelease() const override { return false; }
  bool BrakeCharge() const override { return false; }

  float cylinder = 0.0f;
};

// A controller that only holds a position and never moves the train.
class FakeController : public engine::Behaviour, public ITrainController {
 public:
  int Position() const override { return position; }
  void SetPosition(int value) override { position = value; }
  int MaxForwardPosition() const override { return 3; }
  int MaxBackwardPosition() const override { return 3; }
  engine::Event<int, int>& PositionChanged() override { return changed; }

  int position = 0;
  engine::Event<int, int> changed;
};

// A world with one train root; systems are added to it and then initialised in the order
// they were added, as the train does. One physics step per frame of 0.02 s.
struct TrainRig {
  static constexpr float Step = 0.02f;

  TrainRig() {
    engine::Random::InitState(1234);
    root = world.Create("Train");
    train = root->AddComponent<SystemsTestTrain>();
  }

  template <class T>
  T* Add() {
    T* component = root->AddComponent<T>();
    if constexpr (std::is_base_of_v<BaseSystem, T>) systems.push_back(component);
    return component;
  }

  void Init() {
    train->TrainSystems = systems;
    for (BaseSystem* system : systems) system->Init(train);
  }

  void Steps(int count) { world.Frames(count); }
  // Runs frames until the condition holds; returns the number of frames run, or -1.
  template <class Condition>
  int StepsUntil(Condition condition, int maxSteps) {
    for (int i = 0; i <= maxSteps; ++i) {
      if (condition()) return i;
      world.Frame();
    }
    return -1;
  }

  testing_support::TestWorld world{Step};
  engine::GameObject* root = nullptr;
  SystemsTestTrain* train = nullptr;
  std::vector<BaseSystem*> systems;
};

}  // namespace Kovrail::Systems::testing
