/*
 * Checks the speed change that M110_ArcadeController causes on a bare train root with no wagons,
 * drag or gradient. Each test sets a position, a fake's verdict or a pressure, and RateAt turns
 * one physics step into a rate. The fakes are added before rig.Init, so they are already on the
 * root when the controller is initialised.
 */
#include "game/systems/M110_ArcadeController.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {
namespace {

class M110ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = rig.Add<M110_ArcadeController>();
    ars = rig.Add<FakeArs>();
    pneumatic = rig.Add<FakePneumatic>();
    rig.Init();
  }

  // Speed change over one step from the given speed, km/h per second.
  float RateAt(float speed) {
    // Overwrites the train's speed, so calls do not build on each other. A gain of 0.0216 km/h in
    // one 0.02 s step reads as 1.08.
    rig.train->Speed = speed;
    rig.Steps(1);
    return (rig.train->Speed - speed) / TrainRig::Step;
  }

  TrainRig rig;
  M110_ArcadeController* controller = nullptr;
  FakeArs* ars = nullptr;
  FakePneumatic* pneumatic = nullptr;
};

TEST_F(M110ControllerTest, DefaultCurvesScaleWithPositionAndRelativeSpeed) {
  EXPECT_EQ(controller->MaxForwardPosition(), 10);
  EXPECT_EQ(controller->MaxBackwardPosition(), 10);
  // Effort is proportional to position: 5 of 10 at 45 km/h gives half of 0.72, which is 0.36.
  const struct {
    int position;
    float speed;
    float rate;  // km/h per second
  } cases[] = {{10, 0.0f, 1.08f},    {10, 45.0f, 0.72f},   {10, 90.0f, 0.36f},
               {10, 120.0f, 0.36f},  // held above the last key
               {5, 45.0f, 0.36f},    {-10, 45.0f, -0.72f}, {-10, 90.0f, -0.36f},
               {-3, 30.0f, -0.268f},  // curve 0.2481 at t = 1/3, times 0.3 and 3.6
               {0, 45.0f, 0.0f}};
  for (const auto& c : cases) {
    controller->SetPosition(c.position);
    EXPECT_NEAR(RateAt(c.speed), c.rate, 2e-3f) << c.position << " at " << c.speed;
  }
}

TEST_F(M110ControllerTest, PositionChangeIsAnnouncedAtTheNextStepWithNoDelay) {
  std::vector<std::pair<int, int>> events;
  auto subscription =
      controller->PositionChanged().Subscribe([&](int a, int b) { events.emplace_back(a, b); });
  controller->SetPosition(4);
  // Replaces the 4 before any step has run, so only the move from 0 to 10 is announced.
  controller->SetPosition(10);
  EXPECT_NEAR(RateAt(0.0f), 1.08f, 1e-3f);  // effort in the very first step
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 10}}));
}

TEST_F(M110ControllerTest, OverspeedBrakesWithTheFullCurveWhateverThePosition) {
  ars->overspeeding = true;
  for (int position : {10, 0, -2}) {
    controller->SetPosition(position);
    EXPECT_NEAR(RateAt(45.0f), -0.72f, 1e-3f) << position;
  }
}

TEST_F(M110ControllerTest, OpenDoorsStopTractionButNotBraking) {
  rig.train->DoorsState = DoorState::Open;
  controller->SetPosition(10);
  EXPECT_FLOAT_EQ(RateAt(45.0f), 0.0f);
  controller->SetPosition(-10);
  EXPECT_NEAR(RateAt(45.0f), -0.72f, 1e-3f);
}

TEST_F(M110ControllerTest, BrakingPastStandstillShowsZero) {
  controller->SetPosition(-10);
  // Even a rate of 0.72 would take off 0.0144 in one step, more than the 0.01 left, so the speed
  // must stop at zero instead of turning negative.
  rig.train->Speed = 0.01f;
  rig.Steps(1);
  EXPECT_EQ(rig.train->Speed, 0.0f);

  controller->SetPosition(0);
  // With the controller at 0 only the cylinder brakes: 2.5 gives 12.5 km/h per second.
  pneumatic->cylinder = 2.5f;
  EXPECT_NEAR(RateAt(20.0f), -12.5f, 1e-3f);
}

}  // namespace
}  // namespace Kovrail::Systems::testing
