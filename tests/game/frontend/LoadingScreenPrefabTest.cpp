#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/drive/GameUIManager.h"
#include "game/frontend/LoadingScreen.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

std::string ReadContentFile(const char* path) {
  std::ifstream in(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content" / path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The authored screen over three small scenes: a menu (build index 0) and two lines, each
// line with the drive's result UI (GameUIManager).
class LoadingScreenPrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto content = std::make_shared<engine::MemoryContentSource>();
    content->Add(LoadingScreen::PrefabPath, ReadContentFile(LoadingScreen::PrefabPath));
    content->Add("scenes/Menu.json", R"({"objects": [{"id": 1, "name": "MenuRoot"}]})");
    for (const char* line : {"Line1", "Line2"})
      content->Add(std::string("scenes/") + line + ".json",
                   std::string(R"({"objects": [{"id": 1, "name": ")") + line +
                       R"(UI", "components": [{"type": "GameUIManager", "fields": {}}]}]})");
    t.world.GetService<engine::AssetDatabase>().SetContentSource(content);
    Scenes().SetSceneList({"scenes/Menu.json", "scenes/Line1.json", "scenes/Line2.json"});
  }

  engine::SceneManager& Scenes() { return t.world.GetService<engine::SceneManager>(); }
  std::string ActiveScene() { return Scenes().GetActiveScene().GetName(); }

  GameUIManager* DriveUi() { return t.world.FindObjectOfType<GameUIManager>(); }

  // Scene files are read on a worker thread: each frame gives it a moment.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (condition()) return true;
      t.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

  void LoadLine(int index) {
    ASSERT_TRUE(Scenes().LoadScene(index));
    ASSERT_NE(DriveUi(), nullptr);
    t.Frame();
  }

  testing_support::TestWorld t;
};

TEST_F(LoadingScreenPrefabTest, TheAuthoredScreenIsMadeOnceHiddenAndAboveEverything) {
  engine::LogCapture log;
  LoadingScreen* screen = LoadingScreen::CreateIn(t.world);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
  EXPECT_EQ(LoadingScreen::CreateIn(t.world), screen);
  EXPECT_EQ(t.world.FindObjectsOfType<LoadingScreen>(true).size(), 1u);

  ASSERT_NE(screen->LoadingScreenObject.Get(), nullptr);
  ASSERT_NE(screen->LoadingProgressBar.Get(), nullptr);
  ASSERT_NE(screen->_loadingText.Get(), nullptr);
  EXPECT_EQ(screen->_loadingTextKey, "#Common.Loading");
  engine::CanvasGroup& cover = *screen->LoadingScreenObject;
  EXPECT_EQ(cover.GetAlpha(), 0.0f);
  EXPECT_FALSE(cover.GetBlocksRaycasts());
  EXPECT_FALSE(cover.IsInteractable());

  // The cover fills the screen, and its canvas draws over the drive's and the menu's UI.
  auto* coverRect = cover.GetGameObject().GetComponent<engine::RectTransform>();
  ASSERT_NE(coverRect, nullptr);
  EXPECT_EQ(coverRect->GetAnchorMin(), glm::vec2(0.0f));
  EXPECT_EQ(coverRect->GetAnchorMax(), glm::vec2(1.0f));
  EXPECT_EQ(coverRect->GetSizeDelta(), glm::vec2(0.0f));
  auto* canvas = screen->GetGameObject().GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_GE(canvas->GetSortingOrder(), 100);
  // The bar and the caption are inside the cover, so they fade with it.
  EXPECT_TRUE(screen->LoadingProgressBar->GetTransform().IsChildOf(cover.GetTransform()));
  EXPECT_TRUE(screen->_loadingText->GetTransform().IsChildOf(cover.GetTransform()));
}

// Restart and return from the drive's windows both cover the screen before the scene goes,
// and uncover it in the new scene.
TEST_F(LoadingScreenPrefabTest, RestartAndReturnToTheMenuGoThroughTheScreen) {
  LoadingScreen* screen = LoadingScreen::CreateIn(t.world);
  ASSERT_NE(screen, nullptr);
  engine::CanvasGroup* cover = screen->LoadingScreenObject.Get();
  engine::LogCapture log;

  struct Leave {
    const char* what;
    std::function<void(GameUIManager&)> press;
    const char* expectedScene;
  };
  const Leave leaves[] = {
      {"restart", [](GameUIManager& ui) { ui.ReloadScene(); }, "Line2"},
      {"return", [](GameUIManager& ui) { ui.ReturnToMenu(); }, "Menu"},
  };
  for (const Leave& leave : leaves) {
    SCOPED_TRACE(leave.what);
    LoadLine(2);
    engine::Time::SetTimeScale(0.0f);  // the windows are shown in a paused drive
    const auto earlier = screen->LoadingOperations;
    leave.press(*DriveUi());
    EXPECT_TRUE(cover->GetBlocksRaycasts());
    // The old scene stays until the cover is fully shown.
    ASSERT_TRUE(RunUntil([&] { return screen->LoadingOperations != earlier; }, 200));
    EXPECT_EQ(cover->GetAlpha(), 1.0f);
    ASSERT_TRUE(RunUntil(
        [&] { return ActiveScene() == leave.expectedScene && cover->GetAlpha() == 0.0f; }, 2000));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(LoadingScreen::Instance(), screen);
    EXPECT_FALSE(cover->GetBlocksRaycasts());
  }
  EXPECT_FALSE(log.Contains("There is no loading screen"));
}

}  // namespace
}  // namespace Kovrail
