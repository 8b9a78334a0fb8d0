#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/ITrainPneumatic.h"
#include "game/train/HeadWagon.h"
#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {

// Pneumatics whose every reading the test sets.
class SettablePneumatic : public engine::Behaviour, public ITrainPneumatic {
 public:
  float TrainLinePressure() const override { return trainLine; }
  float BrakeLinePressure() const override { return brakeLine; }
  float BrakeCylinderPressure() const override { return cylinder; }
  bool CompressorRunning() const override { return compressor; }
  bool BrakeRelease() const override { return release; }
  bool BrakeCharge() const override { return charge; }

  float trainLine = 0.0f;
  float brakeLine = 0.0f;
  float cylinder = 0.0f;
  bool compressor = false;
  bool release = false;
  bool charge = false;
};

// A train root with settable systems and one head wagon whose cab is driven. Components
// under test go on `head` or on children made with Part(); a part is built inactive, so its
// fields can be set before it wakes, and Wake() activates it.
struct CabRig {
  static constexpr float Step = TrainRig::Step;

  CabRig() {
    pneumatic = rig.root->AddComponent<SettablePneumatic>();
    ars = rig.root->AddComponent<FakeArs>();
    headObject = rig.world.Create("Head");
    head = headObject->AddComponent<HeadWagon>();
    // No route: the wagon logs that it has none and stands still, which these tests want.
    head->Initialize(rig.train, nullptr);
    head->EnableCabine();
    rig.train->ActiveHeadWagon = head;
  }

  engine::GameObject* Part(const char* name, engine::GameObject* parent = nullptr) {
    engine::GameObject* part = rig.world.Create(name);
    part->SetActive(false);
    part->GetTransform().SetParent(&(parent ? parent : headObject)->GetTransform(), false);
    return part;
  }

  void Frames(int count) { rig.Steps(count); }
  float& Speed() { return rig.train->Speed; }

  engine::LogCapture log;  // before the world: its teardown may log
  TrainRig rig;
  SettablePneumatic* pneumatic = nullptr;
  FakeArs* ars = nullptr;
  engine::GameObject* headObject = nullptr;
  HeadWagon* head = nullptr;
};

}  // namespace Kovrail::Systems::testing
