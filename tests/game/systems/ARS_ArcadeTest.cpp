/*
 * Drives the speed supervision step by step with a fake controller and a real pneumatic system,
 * and watches which brake valves it requests. Codes written by a test set the limit, while speed,
 * controller position and doors are the inputs of each step. Time advances only through the rig's
 * steps of 0.02 s, so step counts in the tests stand for durations: 50 steps are one second.
 */
#include "game/systems/ARS_Arcade.h"

#include <vector>

#include <gtest/gtest.h>

#include "game/systems/ArcadePneumatic.h"
#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {
namespace {

using Signalling::ALSCode;

class ARSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = rig.Add<FakeController>();
    pneumatic = rig.Add<ArcadePneumatic>();
    ars = rig.Add<ARS_Arcade>();
    // Initialised after all three systems are added, so that the supervision can find the other
    // two.
    rig.Init();
  }

  // Sets the inputs without stepping. Positive positions are traction, 0 is neutral and negative
  // ones brake.
  void Drive(float speed, int position) {
    rig.train->Speed = speed;
    controller->position = position;
  }

  TrainRig rig;
  FakeController* controller = nullptr;
  ArcadePneumatic* pneumatic = nullptr;
  ARS_Arcade* ars = nullptr;
};

TEST_F(ARSTest, HighestCodeBitDecidesTheLimitAndNoCodeKeepsIt) {
  EXPECT_EQ(ars->CurrentLimit(), 20);  // before the first code
  const struct {
    ALSCode code;
    int limit;
  } cases[] = {{ALSCode::ALSOCh, 20},
               {ALSCode::ALS0, 0},
               {ALSCode::ALS40, 40},
               {ALSCode::ALS60, 60},
               {ALSCode::ALS70, 70},
               {ALSCode::ALS80, 80},
               {ALSCode::ALS60 | ALSCode::ALS40, 60},
               {ALSCode::ALS40, 40},
               {ALSCode::None, 40},
               {static_cast<ALSCode>(64), 40},  // a bit that names no code
               {static_cast<ALSCode>(64) | ALSCode::ALS70, 70},
               {ALSCode::ALS0 | ALSCode::ALSOCh, 0}};
  for (const auto& c : cases) {
    ars->SetCurrentCode(c.code);
    EXPECT_EQ(ars->CurrentCode(), c.code);
    EXPECT_EQ(ars->CurrentLimit(), c.limit) << ToString(c.code);
  }
}

TEST_F(ARSTest, EveryWriteOfTheCodeIsAnnouncedEvenWhenUnchanged) {
  std::vector<ALSCode> heard;
  auto subscription = ars->AlsCodeChanged().Subscribe([&](ALSCode code) { heard.push_back(code); });
  ars->SetCurrentCode(ALSCode::ALS60);
  ars->SetCurrentCode(ALSCode::ALS60);
  ars->SetCurrentCode(ALSCode::None);
  EXPECT_EQ(heard, (std::vector<ALSCode>{ALSCode::ALS60, ALSCode::ALS60, ALSCode::None}));
}

TEST_F(ARSTest, AuthoredLimitTableReplacesTheDefaultsAndAShortOneFallsBackToThem) {
  // The third entry serves ALS40. ALS80 lies past the end of this table, so its default of 80
  // applies.
  ars->ArsLimits = {15, 0, 35};
  ars->SetCurrentCode(ALSCode::ALS40);
  EXPECT_EQ(ars->CurrentLimit(), 35);
  ars->SetCurrentCode(ALSCode::ALS80);
  EXPECT_EQ(ars->CurrentLimit(), 80);
}

TEST_F(ARSTest, FirstStageThatBringsTheSpeedBackIsReleasedButOverspeedHoldsUnderTraction) {
  ars->SetCurrentCode(ALSCode::ALS60);
  Drive(61.0f, 1);
  rig.Steps(1);
  EXPECT_TRUE(ars->IsOverspeeding());
  EXPECT_TRUE(pneumatic->SetVZ1);

  // 21 steps so far are 0.42 s, too early to judge the first stage.
  rig.Steps(20);
  EXPECT_TRUE(pneumatic->SetVZ1);  // still within the first second
  // 58.5 is more than 1 km/h under the limit of 60, enough to release the brake within the first
  // second.
  rig.train->Speed = 58.5f;
  rig.Steps(1);
  EXPECT_FALSE(pneumatic->SetVZ1);
  rig.Steps(100);
  EXPECT_FALSE(pneumatic->SetVZ1);
  EXPECT_FALSE(ars->VZ1Ineffective());
  EXPECT_TRUE(ars->IsOverspeeding());  // traction is still applied

  controller->position = 0;
  rig.Steps(1);
  EXPECT_FALSE(ars->IsOverspeeding());
}

TEST_F(ARSTest, FirstStageThatFailsReportsIneffectiveUntilTheDriverReturnsToNeutral) {
  ars->SetCurrentCode(ALSCode::ALS60);
  Drive(61.0f, 1);
  // 45 steps are 0.9 s and 55 are 1.1 s, which puts the verdict at about one second of failed
  // braking.
  rig.Steps(45);
  EXPECT_FALSE(ars->VZ1Ineffective());
  rig.Steps(10);
  EXPECT_TRUE(ars->VZ1Ineffective());
  EXPECT_TRUE(pneumatic->SetVZ1);

  // Back under the limit: the verdict stays while traction is held.
  rig.train->Speed = 50.0f;
  rig.Steps(50);
  EXPECT_TRUE(ars->VZ1Ineffective());
  EXPECT_TRUE(pneumatic->SetVZ1);
  EXPECT_TRUE(ars->IsOverspeeding());

  controller->position = 0;
  rig.Steps(1);
  EXPECT_FALSE(ars->VZ1Ineffective());
  EXPECT_FALSE(pneumatic->SetVZ1);
  EXPECT_FALSE(ars->IsOverspeeding());
}

TEST_F(ARSTest, UnderCodeZeroAMovingTrainIsAlwaysOverspeeding) {
  ars->SetCurrentCode(ALSCode::ALS0);
  Drive(10.0f, 0);
  // 60 steps are 1.2 s, past the one second given to the first stage. Position 0 does not help
  // here, because the speed is still above 0.
  rig.Steps(60);
  EXPECT_TRUE(ars->IsOverspeeding());
  EXPECT_TRUE(ars->VZ1Ineffective());

  rig.train->Speed = 0.5f;  // slow, but moving: still above the limit
  rig.Steps(20);
  EXPECT_TRUE(ars->VZ1Ineffective());

  rig.train->Speed = 0.0f;
  rig.Steps(2);
  EXPECT_FALSE(ars->VZ1Ineffective());
  EXPECT_FALSE(pneumatic->SetVZ1);
  EXPECT_TRUE(ars->IsOverspeeding());  // 0 is not 1 km/h under a limit of 0
}

TEST_F(ARSTest, OpenDoorsAtStandstillHoldTheTrainUntilTractionWithClosedDoors) {
  rig.train->DoorsState = DoorState::Open;
  rig.Steps(1);
  EXPECT_TRUE(pneumatic->SetVZ1);

  controller->position = 1;  // doors still open: held
  rig.Steps(1);
  EXPECT_TRUE(pneumatic->SetVZ1);

  rig.train->DoorsState = DoorState::Closed;
  controller->position = 0;
  // Closing the doors is not enough: in neutral the brake stays on, and traction has to follow.
  rig.Steps(10);
  EXPECT_TRUE(pneumatic->SetVZ1);

  controller->position = 1;
  rig.Steps(1);
  EXPECT_FALSE(pneumatic->SetVZ1);
}

TEST_F(ARSTest, BrakingBelowAntiSlideSpeedAddsVZ1) {
  // No code has been set, so the limit is 20 and overspeed cannot be what applies VZ1 here.
  Drive(6.0f, -1);
  rig.Steps(1);
  EXPECT_FALSE(pneumatic->SetVZ1);
  rig.train->Speed = 5.0f;
  rig.Steps(1);
  EXPECT_TRUE(pneumatic->SetVZ1);
}

TEST_F(ARSTest, CreepingCountdownRunsOnlyInTheBandAndIsNotResetOutsideIt) {
  Drive(3.0f, 0);
  rig.Steps(200);  // 4 s creeping
  rig.train->Speed = 15.0f;
  rig.Steps(500);  // out of the band: no count, no reset
  controller->position = -1;
  rig.train->Speed = 3.0f;
  rig.Steps(200);  // braking does not count
  EXPECT_FALSE(pneumatic->SetVZ2);

  controller->position = 0;
  // Braking at 3 km/h has set VZ1 as in the anti-slide test; clearing it by hand starts the last
  // stretch with the brake off.
  pneumatic->SetVZ1 = false;
  const int steps = rig.StepsUntil([&] { return pneumatic->SetVZ2; }, 400);
  // The first 4 s still count, so 3 s more complete the 7 s countdown. A reset outside the band
  // would have made this 7 s.
  EXPECT_NEAR(steps * TrainRig::Step, 3.0f, 0.05f);
  EXPECT_FLOAT_EQ(ars->AntiSlideTimer, ars->AntiSlideTime);  // reloaded
}

TEST_F(ARSTest, TractionAtCreepingSpeedReleasesTheStoppingBrakeAtOnce) {
  Drive(3.0f, 1);
  // 400 steps are 8 s, longer than the 7 s countdown, so a count running under traction would show
  // up.
  for (int i = 0; i < 400; ++i) {
    rig.Steps(1);
    ASSERT_FALSE(pneumatic->SetVZ2) << "step " << i;
  }
}

TEST_F(ARSTest, DisabledSupervisionStoresCodesButNeverBrakes) {
  ars->Enabled = false;
  int heard = 0;
  auto subscription = ars->AlsCodeChanged().Subscribe([&](ALSCode) { ++heard; });
  ars->SetCurrentCode(ALSCode::ALS0);
  // Combines code 0, open doors, high speed and a braking position, then 10 s at low speed. With
  // supervision enabled these conditions request brakes; here just the code, its limit and the
  // announcement get through.
  rig.train->DoorsState = DoorState::Open;
  Drive(100.0f, -1);
  rig.Steps(100);
  rig.train->Speed = 3.0f;
  rig.Steps(500);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(ars->CurrentLimit(), 0);
  EXPECT_FALSE(ars->IsOverspeeding());
  EXPECT_FALSE(ars->VZ1Ineffective());
  EXPECT_FALSE(pneumatic->SetVZ1);
  EXPECT_FALSE(pneumatic->SetVZ2);
}

}  // namespace
}  // namespace Kovrail::Systems::testing
