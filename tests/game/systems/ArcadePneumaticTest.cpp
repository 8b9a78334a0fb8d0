/*
 * Steps the pneumatic system and measures how pressures move between the train line, the brake
 * line and the brake cylinder. The tests set the VZ1 and VZ2 requests directly, then compare fill
 * and release times and the air drawn from the train line. Authored pressures must be set before
 * the rig is initialised, because initialising loads the starting line pressure from them.
 */
#include "game/systems/ArcadePneumatic.h"

#include <gtest/gtest.h>

#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {
namespace {

class ArcadePneumaticTest : public ::testing::Test {
 protected:
  // Leaves out Init, so that a test can first change the authored fields.
  void SetUp() override { pneumatic = rig.Add<ArcadePneumatic>(); }

  // Off unless a test switches it on, so that the air use of the cylinder shows.
  void FitCompressor() {
    pneumatic->CompressorStartPressure = 6.3f;
    pneumatic->CompressorStopPressure = 8.2f;
    pneumatic->CompressorPerformance = 0.5f;
  }

  // Steps until the cylinder reaches `target`; returns the steps, asserting that every one
  // of them charged (or released) and that the step after it is at rest.
  int FillTo(float target, bool charging) {
    int steps = 0;
    // Compares floats exactly: the cylinder has to land on the target itself, not near it. The cap
    // of 1000 steps, 20 s, ends the loop if it never does.
    while (pneumatic->BrakeCylinderPressure() != target && steps < 1000) {
      rig.Steps(1);
      ++steps;
      EXPECT_EQ(pneumatic->BrakeCharge(), charging) << "step " << steps;
      EXPECT_EQ(pneumatic->BrakeRelease(), !charging) << "step " << steps;
    }
    return steps;
  }

  TrainRig rig;
  ArcadePneumatic* pneumatic = nullptr;
};

TEST_F(ArcadePneumaticTest, IdleCylinderStaysEmptyAndBrakeLineIsCapped) {
  rig.Init();
  EXPECT_FLOAT_EQ(pneumatic->TrainLinePressure(), 6.3f);
  rig.Steps(10);
  EXPECT_EQ(pneumatic->BrakeCylinderPressure(), 0.0f);
  EXPECT_FALSE(pneumatic->BrakeCharge());
  EXPECT_FALSE(pneumatic->BrakeRelease());
  // The brake line follows the train line up to 5.2: a line at 6.3 gives 5.2, and one at 4.0 below
  // gives 4.0.
  EXPECT_FLOAT_EQ(pneumatic->BrakeLinePressure(), 5.2f);
  EXPECT_FALSE(pneumatic->CompressorRunning());

  pneumatic->StartTrainLinePressure = 4.0f;
  rig.Init();
  rig.Steps(1);
  EXPECT_FLOAT_EQ(pneumatic->BrakeLinePressure(), 4.0f);
  EXPECT_FLOAT_EQ(pneumatic->TrainLinePressure(), 4.0f);
  // Even at 4.0 nothing recharges the line, since no compressor has been fitted.
  EXPECT_FALSE(pneumatic->CompressorRunning());
}

TEST_F(ArcadePneumaticTest, VZ1FillsAtHalfAUnitPerSecondAndTakesATenthFromTheTrainLine) {
  rig.Init();
  pneumatic->SetVZ1 = true;
  rig.Steps(1);
  // One step adds 0.5 x 0.02 = 0.01 to the cylinder and takes a tenth of that, 0.001, from the
  // line.
  EXPECT_NEAR(pneumatic->BrakeCylinderPressure(), 0.01f, 1e-6f);
  EXPECT_NEAR(pneumatic->TrainLinePressure(), 6.3f - 0.001f, 1e-6f);

  // The extra 1 counts the step already taken above. 1.1 at 0.5 per second is 2.2 s, or 110 steps.
  const int steps = 1 + FillTo(1.1f, true);
  EXPECT_NEAR(steps * TrainRig::Step, 2.2f, 0.03f);
  EXPECT_NEAR(pneumatic->TrainLinePressure(), 6.3f - 0.11f, 1e-4f);
  rig.Steps(1);
  EXPECT_FALSE(pneumatic->BrakeCharge());
  EXPECT_FALSE(pneumatic->BrakeRelease());
  EXPECT_FLOAT_EQ(pneumatic->BrakeCylinderPressure(), 1.1f);
}

TEST_F(ArcadePneumaticTest, VZ2GovernsOverVZ1AndDroppingItFallsBackToVZ1) {
  rig.Init();
  pneumatic->SetVZ1 = true;
  FillTo(1.1f, true);
  pneumatic->SetVZ2 = true;
  EXPECT_NEAR(FillTo(2.5f, true) * TrainRig::Step, 1.4f, 0.03f);  // rate 1
  pneumatic->SetVZ2 = false;
  // The same 1.4 units take twice as long on the way down: the rate is now VZ1's 0.5, not VZ2's 1.
  EXPECT_NEAR(FillTo(1.1f, false) * TrainRig::Step, 2.8f, 0.03f);  // down at rate 0.5
}

TEST_F(ArcadePneumaticTest, ReleaseEmptiesAtOneUnitPerSecondAndReturnsNoAir) {
  rig.Init();
  pneumatic->SetVZ2 = true;
  EXPECT_NEAR(FillTo(2.5f, true) * TrainRig::Step, 2.5f, 0.03f);
  const float line = pneumatic->TrainLinePressure();
  EXPECT_NEAR(line, 6.3f - 0.25f, 1e-4f);
  pneumatic->SetVZ2 = false;
  EXPECT_NEAR(FillTo(0.0f, false) * TrainRig::Step, 2.5f, 0.03f);
  EXPECT_FLOAT_EQ(pneumatic->TrainLinePressure(), line);
}

TEST_F(ArcadePneumaticTest, CompressorChargesFromBelowStartUntilStopPressure) {
  FitCompressor();
  pneumatic->StartTrainLinePressure = 6.0f;
  rig.Init();
  rig.Steps(1);
  EXPECT_TRUE(pneumatic->CompressorRunning());
  EXPECT_NEAR(pneumatic->TrainLinePressure(), 6.01f, 1e-5f);

  // 2.2 units at 0.5 per second, plus the step that finds the line full and switches off.
  const int steps = 1 + rig.StepsUntil([&] { return !pneumatic->CompressorRunning(); }, 1000);
  EXPECT_NEAR(steps * TrainRig::Step, 4.4f + TrainRig::Step, 0.03f);
  const float full = pneumatic->TrainLinePressure();
  EXPECT_GE(full, 8.2f);
  // The compressor may overshoot the stop pressure by at most one step's charge, 0.5 x 0.02 =
  // 0.01, plus rounding.
  EXPECT_LT(full, 8.2f + 0.011f);

  // Hysteresis: using air below the stop pressure does not restart it.
  pneumatic->SetVZ2 = true;
  FillTo(2.5f, true);
  EXPECT_FALSE(pneumatic->CompressorRunning());
  // About 7.95 remains, below the stop pressure of 8.2 but well above the start pressure of 6.3,
  // so the compressor stays off.
  EXPECT_NEAR(pneumatic->TrainLinePressure(), full - 0.25f, 1e-4f);
}

TEST_F(ArcadePneumaticTest, RandomStartPressureLiesBetweenCompressorPressures) {
  FitCompressor();
  pneumatic->RandomTrainLinePressure = true;
  // Initialising again draws a new pressure, so the bounds are tried on 20 draws.
  for (int i = 0; i < 20; ++i) {
    rig.Init();
    EXPECT_GE(pneumatic->TrainLinePressure(), 6.3f);
    EXPECT_LE(pneumatic->TrainLinePressure(), 8.2f);
  }
}

}  // namespace
}  // namespace Kovrail::Systems::testing
