/*
 * Applies a route point's code to a train's speed supervision and checks that repeated runs
 * announce it again, and that a train lacking supervision, or no train, is accepted.
 */
#include "game/route/ALSPointAction.h"

#include <vector>

#include <gtest/gtest.h>

#include "game/route/ALSPoint.h"
#include "game/systems/ARS_Arcade.h"
#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {
namespace {

using Signalling::ALSCode;

TEST(ALSPointAction, GivesThePointsCodeToTheTrainsSupervisionOnEveryRun) {
  TrainRig rig;
  auto* ars = rig.Add<ARS_Arcade>();
  rig.Init();
  std::vector<ALSCode> heard;
  auto subscription = ars->AlsCodeChanged().Subscribe([&](ALSCode code) { heard.push_back(code); });

  ALSPoint point;
  point.ALSCode = ALSCode::ALS40;
  for (int frame = 0; frame < 3; ++frame) ALSPointAction(point, rig.root);
  EXPECT_EQ(ars->CurrentCode(), ALSCode::ALS40);
  EXPECT_EQ(ars->CurrentLimit(), 40);
  // Three runs give three announcements although the code changed just once; the action does not
  // filter repeats.
  EXPECT_EQ(heard, std::vector<ALSCode>(3, ALSCode::ALS40));
}

TEST(ALSPointAction, TrainWithoutSupervisionOrNoTrainIsLeftAlone) {
  TrainRig rig;
  ALSPoint point;
  EXPECT_EQ(point.ALSCode, ALSCode::ALS60);
  // This rig has no ARS_Arcade, so the lookup finds nothing; passing means returning without a
  // crash.
  ALSPointAction(point, rig.root);
  ALSPointAction(point, nullptr);
}

}  // namespace
}  // namespace Kovrail::Systems::testing
