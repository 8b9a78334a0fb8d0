#include <gtest/gtest.h>

#include <string>

#include "app/runner/DriveScript.h"
#include "app/runner/DriveScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

// A pause stops scaled time: an "unscaledSeconds" wait still ends on time, a "seconds" wait
// holds until the game runs again.
TEST(DriveScriptPlayer, UnscaledWaitRunsOnThroughAPause) {
  testing_support::TestWorld t;  // 60 frames per second
  DriveScript script;
  std::string error;
  ASSERT_TRUE(DriveScript::Parse(R"([{"wait": {"unscaledSeconds": 1}}, {"wait": {"seconds": 1}}])",
                                 script, error))
      << error;
  auto* player = t.Create("Script")->AddComponent<DriveScriptPlayer>();
  player->Script = script;
  t.world.MutableTime().timeScale = 0.0f;

  t.Frames(50);
  EXPECT_EQ(player->StepsDone(), 0u);
  t.Frames(15);
  EXPECT_EQ(player->StepsDone(), 1u);
  t.Frames(180);
  EXPECT_EQ(player->StepsDone(), 1u);

  t.world.MutableTime().timeScale = 1.0f;
  t.Frames(65);
  EXPECT_TRUE(player->Finished());
}

}  // namespace
}  // namespace Kovrail
