#include "game/systems/ArcadeController.h"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {
namespace {

using ControllerSpeed = ArcadeController::ControllerSpeed;

// Constant curves, so one 0.02 s step changes the speed by 0.2 x the curve value.
ControllerSpeed Entry(int position, float value) {
  ControllerSpeed entry;
  entry.position = position;
  entry.accelerationCurve = engine::FloatCurve::Constant(0.0f, 1.0f, value);
  return entry;
}

// The delays the controller will draw next, without consuming them.
std::vector<float> PeekDelays(int count) {
  const engine::RandomState saved = engine::Random::State();
  std::vector<float> delays;
  for (int i = 0; i < count; ++i) delays.push_back(engine::Random::Range(1.0f, 2.0f));
  engine::Random::SetState(saved);
  return delays;
}

class ArcadeControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = rig.Add<ArcadeController>();
    ars = rig.Add<FakeArs>();
    pneumatic = rig.Add<FakePneumatic>();
    controller->_maxForwardPosition = 3;
    controller->_maxBackwardPosition = 3;
    // The first entry is the one the supervision forces: the strongest brake.
    controller->targetSpeeds = {Entry(-3, 0.5f), Entry(-2, 0.3f), Entry(-1, 0.2f), Entry(0, 0.0f),
                                Entry(1, 0.1f),  Entry(2, 0.2f),  Entry(3, 0.3f)};
    rig.Init();
    subscription =
        controller->PositionChanged().Subscribe([this](int oldPosition, int newPosition) {
          events.emplace_back(oldPosition, newPosition);
        });
  }

  // Leaves neutral and waits out the scheme assembly.
  void Assemble(int position) {
    controller->SetPosition(position);
    rig.Steps(1);  // the step that notices the position starts the countdown
    ASSERT_GE(rig.StepsUntil([&] { return controller->SchemeAssemblied(); }, 200), 0);
  }

  float Speed() const { return rig.train->Speed; }
  void SetSpeed(float speed) { rig.train->Speed = speed; }

  TrainRig rig;
  ArcadeController* controller = nullptr;
  FakeArs* ars = nullptr;
  FakePneumatic* pneumatic = nullptr;
  std::vector<std::pair<int, int>> events;
  engine::Subscription subscription;
};

TEST_F(ArcadeControllerTest, LeavingNeutralGivesNoTractionForTheRandomAssemblyDelay) {
  const float delay = PeekDelays(1)[0];
  ASSERT_GE(delay, 1.0f);
  ASSERT_LE(delay, 2.0f);

  controller->SetPosition(3);
  EXPECT_TRUE(events.empty());  // noticed by the next step, not by the setter
  rig.Steps(1);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_FALSE(controller->SchemeAssemblied());
  EXPECT_FALSE(controller->EngineRunning());

  const int steps = 1 + rig.StepsUntil([&] { return Speed() > 0.0f; }, 200);
  EXPECT_NEAR(steps, std::ceil(delay / TrainRig::Step), 1.0);
  EXPECT_FLOAT_EQ(Speed(), 0.06f);  // the first step of traction, position 3's rate
  EXPECT_TRUE(controller->SchemeAssemblied());
  EXPECT_TRUE(controller->EngineRunning());
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(ArcadeControllerTest, LeavingNeutralAgainDuringTheCountdownKeepsTheRunningCountdown) {
  const std::vector<float> delays = PeekDelays(2);
  controller->SetPosition(3);
  rig.Steps(10);
  controller->SetPosition(0);  // draws the second delay
  rig.Steps(5);
  controller->SetPosition(3);  // the countdown still runs: no new draw
  const int steps = rig.StepsUntil([&] { return Speed() > 0.0f; }, 200);

  EXPECT_NEAR(steps, std::ceil((delays[1] - 5 * TrainRig::Step) / TrainRig::Step), 1.0);
  // Exactly two draws were taken from the shared stream.
  engine::RandomState expected = engine::Random::State();
  engine::Random::InitState(1234);
  engine::Random::Range(1.0f, 2.0f);
  engine::Random::Range(1.0f, 2.0f);
  EXPECT_EQ(engine::Random::State(), expected);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 3}, {3, 0}, {0, 3}}));
}

TEST_F(ArcadeControllerTest, EffortChangesAtOnceBetweenNonZeroPositions) {
  Assemble(3);
  SetSpeed(30.0f);
  const struct {
    int position;
    float change;  // km/h per step
  } cases[] = {{3, 0.06f},
               {1, 0.02f},
               {-1, -0.04f},
               {-3, -0.1f},
               {2, 0.04f},
               // not in the table: the entry in force (position 2's) stays
               {5, 0.04f}};
  for (const auto& c : cases) {
    controller->SetPosition(c.position);
    const float before = Speed();
    rig.Steps(1);
    EXPECT_NEAR(Speed() - before, c.change, 1e-4f) << "position " << c.position;
    EXPECT_TRUE(controller->SchemeAssemblied());
  }
}

TEST_F(ArcadeControllerTest, OpenDoorsStopTractionButNotBraking) {
  Assemble(3);
  SetSpeed(30.0f);
  rig.train->DoorsState = DoorState::Open;
  rig.Steps(1);
  EXPECT_FLOAT_EQ(Speed(), 30.0f);
  EXPECT_FALSE(controller->EngineRunning());

  controller->SetPosition(-3);
  rig.Steps(1);
  EXPECT_NEAR(Speed(), 29.9f, 1e-4f);
}

TEST_F(ArcadeControllerTest, OverspeedMakesTractionCoastAndLeavesBraking) {
  Assemble(3);
  SetSpeed(50.0f);
  ars->overspeeding = true;
  rig.Steps(5);
  EXPECT_FLOAT_EQ(Speed(), 50.0f);

  controller->SetPosition(-1);
  rig.Steps(1);
  EXPECT_NEAR(Speed(), 49.96f, 1e-4f);
}

TEST_F(ArcadeControllerTest, IneffectiveFirstStageBrakesWithFirstEntryUntilNeutral) {
  Assemble(3);
  SetSpeed(50.0f);
  ars->overspeeding = true;
  ars->vz1Ineffective = true;
  rig.Steps(1);  // latched in this step: brakes with the position's own entry
  EXPECT_NEAR(Speed(), 49.94f, 1e-4f);
  rig.Steps(1);  // from now on the first entry's rate
  EXPECT_NEAR(Speed(), 49.84f, 1e-4f);

  // The overspeed ends, but the latch holds while the controller is off neutral.
  ars->overspeeding = false;
  controller->SetPosition(2);
  rig.Steps(2);
  EXPECT_NEAR(Speed(), 49.64f, 1e-4f);

  controller->SetPosition(0);
  ars->vz1Ineffective = false;
  rig.Steps(4);
  EXPECT_NEAR(Speed(), 49.64f, 1e-4f);  // back at 0 and unlatched: coasting
}

TEST_F(ArcadeControllerTest, SupervisionDoesNotLatchWhileBraking) {
  Assemble(-1);
  SetSpeed(50.0f);
  ars->overspeeding = true;
  ars->vz1Ineffective = true;
  rig.Steps(3);
  EXPECT_NEAR(Speed(), 50.0f - 3 * 0.04f, 1e-4f);  // its own brake rate, not the first entry's
}

TEST_F(ArcadeControllerTest, BrakeCylinderTakesTwiceThePressureSquaredAndStopsAtZero) {
  SetSpeed(10.0f);
  pneumatic->cylinder = 2.5f;
  rig.Steps(1);
  EXPECT_NEAR(Speed(), 9.75f, 1e-4f);

  pneumatic->cylinder = 1.1f;
  rig.Steps(50);
  EXPECT_NEAR(Speed(), 9.75f - 2.42f, 1e-3f);

  pneumatic->cylinder = 2.5f;
  SetSpeed(0.1f);
  rig.Steps(1);
  EXPECT_EQ(Speed(), 0.0f);
}

TEST_F(ArcadeControllerTest, TractionAboveMaxSpeedPullsBackTowardIt) {
  Assemble(3);
  SetSpeed(95.0f);
  rig.Steps(1);
  EXPECT_NEAR(Speed(), 94.94f, 1e-4f);
}

TEST_F(ArcadeControllerTest, TwoWritesWithinOneStepRaiseOneEvent) {
  controller->SetPosition(1);
  controller->SetPosition(2);
  rig.Steps(1);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 2}}));
  rig.Steps(2);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(ArcadeControllerTest, EngineRunningNeedsReverserAndEffortOrIneffectiveFirstStage) {
  EXPECT_EQ(controller->ReverserPosition(), static_cast<int>(ReverserPosition::Forward));
  rig.Steps(1);
  EXPECT_FALSE(controller->EngineRunning());  // neutral without supervision braking
  ars->vz1Ineffective = true;
  rig.Steps(1);
  EXPECT_TRUE(controller->EngineRunning());
  controller->SetReverserPosition(static_cast<int>(ReverserPosition::Neutral));
  rig.Steps(1);
  EXPECT_FALSE(controller->EngineRunning());
  EXPECT_EQ(controller->RotationsPerMinute(), 0);
}

}  // namespace
}  // namespace Kovrail::Systems::testing
