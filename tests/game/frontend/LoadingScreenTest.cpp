/*
 * Checks the loading screen from its fade-in through the scene loads to its fade-out, over three
 * tiny scenes kept in memory. A load covers the screen first, starts the scene operations only
 * under the full cover, shows their progress, and lets touches through again once they are done.
 * The tests step frames until a state is reached and read the cover, the bar, the caption and the
 * list of operations. Some hold an operation before activation to freeze the load at a known
 * point.
 */
#include "game/frontend/LoadingScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/LocalizationSystem.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto content = std::make_shared<engine::MemoryContentSource>();
    for (const char* name : {"Menu", "Line", "Depot"})
      content->Add(std::string("scenes/") + name + ".json",
                   std::string(R"({"objects": [{"id": 1, "name": ")") + name + R"(Root"}]})");
    t.world.GetService<engine::AssetDatabase>().SetContentSource(content);
    Scenes().SetSceneList({"scenes/Menu.json", "scenes/Line.json", "scenes/Depot.json"});
    StartLocalization();
    screen = MakeScreen("LoadingScreen");
  }
  // The language source is static and would otherwise carry over into other tests.
  void TearDown() override { LocalizationSystem::SetSystemLanguageSource(nullptr); }

  engine::SceneManager& Scenes() { return t.world.GetService<engine::SceneManager>(); }

  // "#Common.Loading" reads as the 7 letters "Loading".
  void StartLocalization() {
    auto table = std::make_shared<LanguageData>();
    table->Keys = {"#Common.Loading"};
    auto english = std::make_shared<Language>();
    english->Items = {"Loading"};
    table->Set(0, engine::AssetRef<Language>(english, "localization/English.json"));
    // A fixed device language keeps the caption independent of the locale of the machine that runs
    // the test.
    LocalizationSystem::SetSystemLanguageSource([] { return SystemLanguage::English; });
    auto* object = t.Create("Localization");
    object->SetActive(false);
    object->AddComponent<LocalizationSystem>()->LanguageData =
        engine::AssetRef<LanguageData>(table, "localization/LanguageData.json");
    object->SetActive(true);
  }

  LoadingScreen* MakeScreen(const char* name) {
    auto* root = t.Create(name);
    // The root sleeps until the cover, the bar and the caption are assigned, so the screen wakes
    // with all its parts.
    root->SetActive(false);
    auto part = [&](const char* partName) {
      auto* object = t.Create(partName);
      object->GetTransform().SetParent(&root->GetTransform());
      return object;
    };
    auto* loading = root->AddComponent<LoadingScreen>();
    loading->LoadingScreenObject = part("Cover")->AddComponent<engine::CanvasGroup>();
    loading->LoadingProgressBar = part("Bar")->AddComponent<engine::Slider>();
    loading->_loadingText = part("Caption")->AddComponent<engine::Text>();
    root->SetActive(true);
    return loading;
  }

  // Frames take no wall time here, while scene files are read on a worker thread: each frame
  // gives the worker a moment.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested before each frame, so nothing is stepped if it already holds, and
    // once more after the last frame. With 1 ms of sleep per frame, a limit of 2000 gives the
    // worker at least two seconds.
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (condition()) return true;
      t.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

  engine::CanvasGroup& Cover() { return *screen->LoadingScreenObject; }
  std::string Caption() { return screen->_loadingText->GetText(); }
  float Bar() { return screen->LoadingProgressBar->GetValue(); }
  // Blocking and Passing are not opposites: each needs both flags, so a cover with only one of
  // them set is neither.
  bool Blocking() { return Cover().GetBlocksRaycasts() && Cover().IsInteractable(); }
  bool Passing() { return !Cover().GetBlocksRaycasts() && !Cover().IsInteractable(); }
  // Passing holds as soon as the fade-out starts, Hidden only when it has ended.
  bool Hidden() { return Passing() && Cover().GetAlpha() == 0.0f; }

  testing_support::TestWorld t;
  LoadingScreen* screen = nullptr;
};

TEST_F(LoadingScreenTest, StartsHiddenAndOutlivesSceneLoads) {
  EXPECT_EQ(LoadingScreen::Instance(), screen);
  EXPECT_TRUE(Hidden());
  EXPECT_TRUE(screen->LoadingOperations.empty());
  EXPECT_EQ(screen->GetGameObject().GetScene(), &t.world.GetDontDestroyOnLoadScene());

  // The reference turns false when its object is destroyed, which shows that the second screen
  // removed itself.
  engine::Ref<engine::GameObject> copy(&MakeScreen("Copy")->GetGameObject());
  t.Frame();
  EXPECT_FALSE(copy);
  EXPECT_EQ(LoadingScreen::Instance(), screen);
}

TEST_F(LoadingScreenTest, LoadsBehindTheCoverWithRisingProgressAndCyclingDots) {
  LoadingScreen::LoadScene(1);
  EXPECT_EQ(Caption(), "Loading");
  EXPECT_TRUE(Blocking());  // from the start of the fade
  EXPECT_EQ(Cover().GetAlpha(), 0.0f);

  // Nothing loads until the screen is covered.
  t.Frames(20);
  // After 20 frames the fade is still under way, so this also proves that the list is empty
  // because of the fade and not because of a missing request.
  EXPECT_GT(Cover().GetAlpha(), 0.0f);
  EXPECT_LT(Cover().GetAlpha(), 1.0f);
  EXPECT_TRUE(screen->LoadingOperations.empty());
  ASSERT_TRUE(RunUntil([&] { return !screen->LoadingOperations.empty(); }, 60));
  EXPECT_EQ(Cover().GetAlpha(), 1.0f);
  ASSERT_EQ(screen->LoadingOperations.size(), 1u);
  // The test keeps its own handle, so the operation can be asked about later whatever the screen
  // does with its list.
  auto operation = screen->LoadingOperations.front();
  EXPECT_EQ(operation->Mode(), engine::LoadSceneMode::Single);
  EXPECT_EQ(operation->BuildIndex(), 1);

  // Held before activation, the wait goes on long enough to watch the caption.
  operation->SetAllowSceneActivation(false);
  std::set<std::string> captions;
  std::vector<float> bar;
  // Returns false on purpose: used as a condition it never ends the wait, and so samples the
  // caption and the bar before every frame.
  auto watch = [&] {
    captions.insert(Caption());
    bar.push_back(Bar());
    return false;
  };
  RunUntil(watch, 150);
  // An operation that may not activate stops at exactly 0.9, which makes this comparison reliable.
  // watch() comes first so that sampling goes on during the wait.
  ASSERT_TRUE(RunUntil([&] { return watch() || operation->Progress() == 0.9f; }, 2000));
  // One more frame lets the bar take over the final progress.
  t.Frame();
  watch();
  EXPECT_EQ(captions, (std::set<std::string>{"Loading", "Loading.", "Loading..", "Loading..."}));
  EXPECT_TRUE(Blocking());
  for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]);
  EXPECT_FLOAT_EQ(bar.back(), 0.9f);

  operation->SetAllowSceneActivation(true);
  ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }, 2000));

  // Done: the new scene's first frames are drawn under the whole cover (their uploads and
  // shader builds must not stutter the fade); then it lets touches through and fades out,
  // the dots stopping with it.
  t.Frame();
  // The state is checked before each step, so the last step of the loop is the one that lifts the
  // cover.
  for (int frame = 0; frame < LoadingScreen::kCoveredFirstFrames; ++frame) {
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(Cover().GetAlpha(), 1.0f);
    t.Frame();
  }
  EXPECT_TRUE(Passing());
  EXPECT_EQ(Scenes().GetActiveScene().GetName(), "Line");
  EXPECT_EQ(LoadingScreen::Instance(), screen);
  ASSERT_TRUE(RunUntil([&] { return Cover().GetAlpha() == 0.0f; }, 60));
  t.Frame();
  // The tween behind the dots must be gone, or it would go on changing the caption of a hidden
  // screen.
  EXPECT_FALSE(
      t.world.GetService<engine::TweenManager>().IsTweening(engine::TweenId(screen->_animationId)));
  const std::string finalCaption = Caption();
  t.Frames(30);
  EXPECT_EQ(Caption(), finalCaption);
}

TEST_F(LoadingScreenTest, ALoadStartedWhilePausedStillFadesLoadsAndResumesTime) {
  // At time scale 0 a fade that ran on scaled time would never finish, and the wait for the
  // operations below would fail.
  engine::Time::SetTimeScale(0.0f);
  LoadingScreen::LoadScene(2);
  ASSERT_TRUE(RunUntil([&] { return !screen->LoadingOperations.empty(); }, 60));
  auto operation = screen->LoadingOperations.front();
  ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }, 2000));
  EXPECT_FALSE(operation->Failed());
  t.Frame();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(Scenes().GetActiveScene().GetName(), "Depot");
  EXPECT_TRUE(RunUntil([&] { return Hidden(); }, 60));
}

// Where nothing is drawn (headless drives) there is nothing to warm up under the cover.
TEST_F(LoadingScreenTest, WithoutDrawingTheCoverLiftsAsSoonAsTheSceneIsIn) {
  t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
  LoadingScreen::LoadScene(1);
  ASSERT_TRUE(RunUntil([&] { return !screen->LoadingOperations.empty(); }, 60));
  auto operation = screen->LoadingOperations.front();
  ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }, 2000));
  // A single frame after the load is enough here, without the covered first frames of a drawn
  // scene.
  t.Frame();
  EXPECT_TRUE(Passing());
}

TEST_F(LoadingScreenTest, AdditiveScenesLoadAfterTheSingleOneByIndexOrName) {
  // This text shows that a load with additive scenes leaves the caption as it is, unlike the plain
  // LoadScene.
  screen->_loadingText->SetText("Kept");
  LoadingScreen::LoadScene(1, std::vector<std::string>{"Depot"});
  EXPECT_EQ(Caption(), "Kept");
  ASSERT_TRUE(RunUntil([&] { return !screen->LoadingOperations.empty(); }, 60));
  // The single load stands first and the additive one second. In the other order the single load
  // would drop the scene just added.
  ASSERT_EQ(screen->LoadingOperations.size(), 2u);
  EXPECT_EQ(screen->LoadingOperations[1]->Mode(), engine::LoadSceneMode::Additive);
  ASSERT_TRUE(RunUntil([&] { return Passing(); }, 2000));
  EXPECT_NE(Scenes().GetSceneByName("Line"), nullptr);
  EXPECT_NE(Scenes().GetSceneByName("Depot"), nullptr);
  EXPECT_EQ(Scenes().GetSceneByName("Menu"), nullptr);

  // The same by build index. Depot has to be loaded again, because the single load of Menu
  // replaces both open scenes.
  LoadingScreen::LoadScene(0, std::vector<int>{2});
  ASSERT_TRUE(RunUntil([&] { return !screen->LoadingOperations.empty(); }, 60));
  ASSERT_TRUE(RunUntil([&] { return Passing(); }, 2000));
  EXPECT_NE(Scenes().GetSceneByName("Menu"), nullptr);
  EXPECT_NE(Scenes().GetSceneByName("Depot"), nullptr);
  EXPECT_EQ(Scenes().GetSceneByName("Line"), nullptr);
}

TEST_F(LoadingScreenTest, ShowAloneCoversAndNeverHides) {
  LoadingScreen::Show();
  EXPECT_EQ(Caption(), "Loading");
  EXPECT_TRUE(Blocking());
  // Without operations there is no end to wait for, so the cover stays; 200 frames are far more
  // than the fade needs.
  t.Frames(200);
  EXPECT_EQ(Cover().GetAlpha(), 1.0f);
  EXPECT_TRUE(Blocking());
}

TEST_F(LoadingScreenTest, ShowingTheCallersLoadsAveragesTheirProgress) {
  engine::LogCapture capture;
  // Index 9 lies outside the list of three scenes.
  auto missing = Scenes().LoadSceneAsync(9);  // done at once, progress 1
  auto held = Scenes().LoadSceneAsync(2, engine::LoadSceneMode::Additive);
  held->SetAllowSceneActivation(false);
  LoadingScreen::Show({missing, held});
  ASSERT_TRUE(RunUntil([&] { return held->Progress() == 0.9f; }, 2000));
  t.Frame();
  // The mean of the finished and the held operation: (1 + 0.9) / 2 = 0.95.
  EXPECT_FLOAT_EQ(Bar(), 0.95f);
  EXPECT_TRUE(Blocking());

  held->SetAllowSceneActivation(true);
  ASSERT_TRUE(RunUntil([&] { return Passing(); }, 2000));
  EXPECT_TRUE(RunUntil([&] { return Hidden(); }, 60));
}

TEST_F(LoadingScreenTest, ShowingNoLoadsOrAFinishedOneEndsHidden) {
  // An empty list counts as finished and uncovers at once, whereas Show without an argument covers
  // for good.
  LoadingScreen::Show(std::vector<LoadingScreen::Operation>{});
  EXPECT_TRUE(Passing());
  EXPECT_TRUE(RunUntil([&] { return Hidden(); }, 60));

  engine::LogCapture capture;
  LoadingScreen::Show(Scenes().LoadSceneAsync(42));
  EXPECT_EQ(screen->LoadingOperations.size(), 1u);
  // The finished operation is listed, yet touches pass without a single frame being stepped.
  EXPECT_TRUE(Passing());
  EXPECT_TRUE(RunUntil([&] { return Hidden(); }, 60));
}

TEST_F(LoadingScreenTest, WithoutAScreenTheSceneStillLoads) {
  // Destroying the screen also clears Instance, so LoadScene has to report the error and load the
  // scene without a cover.
  t.world.DestroyImmediate(&screen->GetGameObject());
  ASSERT_EQ(LoadingScreen::Instance(), nullptr);
  engine::LogCapture capture;
  LoadingScreen::LoadScene(1);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "There is no loading screen for LoadScene!"));
  EXPECT_TRUE(
      RunUntil([&] { return Scenes().GetActiveScene().GetName() == std::string("Line"); }, 2000));
}

}  // namespace
}  // namespace Kovrail
