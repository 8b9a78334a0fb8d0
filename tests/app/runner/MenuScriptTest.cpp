/*
 * Plays a two-step JSON script against the menu and checks which panel is visible after each
 * press. The script is parsed, then handed to a player component in the session's world, and from
 * there the passing frames drive it.
 */
#include <gtest/gtest.h>

#include "app/runner/DriveScript.h"
#include "app/runner/DriveScriptPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menu/MainMenu.h"
#include "tests/game/menu/MenuSession.h"

namespace Kovrail {
namespace {

// A missing group counts as hidden.
bool Visible(const engine::Ref<engine::CanvasGroup>& group) {
  return group && group->GetGameObject().IsActiveInHierarchy() && group->GetAlpha() > 0.0f;
}

// A script starts in the real menu scene and clicks through it by the buttons' names.
TEST(MenuScript, PressesMenuButtonsByName) {
  testing::TemporaryDataDir data;
  testing::MenuSession session{data.path};
  session.Frames(2);
  DriveScript script;
  std::string error;
  ASSERT_TRUE(DriveScript::Parse(R"([{"do": {"press": "PlayButton"}},
      {"wait": {"seconds": 1}, "do": {"press": "SelectTrainButton"}}])",
                                 script, error))
      << error;
  auto* player = session.world.CreateGameObject("Script")->AddComponent<DriveScriptPlayer>();
  player->Script = script;
  session.Frames(2);
  EXPECT_TRUE(Visible(session.Menu()->TrainSelectionGroup));
  // Longer than the second step's 1 s wait.
  session.Frames(70);
  EXPECT_TRUE(player->Finished());
  EXPECT_TRUE(Visible(session.Menu()->RouteSelectionGroup));
}

}  // namespace
}  // namespace Kovrail
