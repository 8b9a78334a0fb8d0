#include <gtest/gtest.h>

#include <string>

#include "app/runner/DriveScript.h"
#include "app/runner/DriveScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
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

// A "shown" wait holds once a window shows the button: a press then finds it, where a press
// on a timer may come before the window opens and miss.
TEST(DriveScriptPlayer, ShownWaitHoldsUntilTheButtonCanBePressed) {
  testing_support::TestWorld t;
  engine::GameObject* window = t.Create("EndWindow");
  engine::GameObject* object = t.Create("MenuButton");
  object->GetTransform().SetParent(&window->GetTransform(), false);
  auto* button = object->AddComponent<engine::Button>();
  int clicks = 0;
  auto subscription = button->OnClick().Subscribe([&clicks] { ++clicks; });
  window->SetActive(false);
  DriveScript script;
  std::string error;
  ASSERT_TRUE(DriveScript::Parse(
      R"([{"wait": {"shown": "MenuButton"}, "do": {"press": "MenuButton"}}])", script, error))
      << error;
  auto* player = t.Create("Script")->AddComponent<DriveScriptPlayer>();
  player->Script = script;

  t.Frames(30);
  EXPECT_EQ(player->StepsDone(), 0u);
  button->SetInteractable(false);
  window->SetActive(true);
  t.Frames(5);
  EXPECT_EQ(player->StepsDone(), 0u) << "a button that cannot be pressed is not shown";
  button->SetInteractable(true);
  t.Frame();
  EXPECT_TRUE(player->Finished());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Kovrail
