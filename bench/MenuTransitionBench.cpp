// The way into a drive and back out: wall time from the main menu's start button to the
// first frame of the line's scene, and from the end window's "Main menu" button to the
// first frame of the menu, over the real content (null renderer, scenes read on the task
// pool as in the game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Clock.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "game/drive/GameManager.h"
#include "game/drive/LineScene.h"
#include "game/menu/MainMenu.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_MenuToDriveAndBack(benchmark::State& state) {
  const fs::path data =
      fs::temp_directory_path() / ("kovrail-menubench-" + std::to_string(::getpid()));
  fs::create_directories(data);
  double toDrive = 0.0;
  double toMenu = 0.0;
  for (auto _ : state) {
    Kovrail::LineScene::Stores stores(data);
    engine::World world;
    engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f));
    world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
    world.GetService<engine::AssetDatabase>().SetContentRoot(fs::path(KOVRAIL_SOURCE_DIR) /
                                                             "content");
    Kovrail::MainMenu::IsStartedOnce = false;
    ::GameManager::Instance = nullptr;
    world.GetService<engine::SceneManager>().LoadScene(0);
    const auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) loop.RunFrame();
    };
    const auto until = [&](const std::function<bool()>& done) {
      while (!done()) loop.RunFrame();
      loop.RunFrame();  // the first whole frame of the new scene
    };
    const auto press = [&](const char* name) {
      for (engine::Button* button : world.FindObjectsOfType<engine::Button>())
        if (button->GetGameObject().GetName() == name && button->IsInteractable()) {
          button->Press();
          return;
        }
      state.SkipWithError((std::string("no button ") + name).c_str());
    };
    frames(30);
    press("PlayButton");
    frames(30);
    press("SelectTrainButton");
    frames(30);
    auto started = Clock::now();
    press("StartGameButton");
    until([] { return ::GameManager::Instance != nullptr; });
    toDrive += Seconds(started);
    frames(10);
    ::GameManager::Instance->PauseGame();
    frames(2);
    started = Clock::now();
    press("MenuButton");
    until([&] { return world.FindObjectOfType<Kovrail::MainMenu>() != nullptr; });
    toMenu += Seconds(started);
    ::GameManager::Instance = nullptr;
  }
  std::error_code ignored;
  fs::remove_all(data, ignored);
  const double runs = static_cast<double>(state.iterations());
  state.counters["startToDriveSeconds"] = toDrive / runs;
  state.counters["menuButtonToMenuSeconds"] = toMenu / runs;
  char label[120];
  std::snprintf(label, sizeof label,
                "start button to drive %.3f s, main menu button to menu %.3f s", toDrive / runs,
                toMenu / runs);
  state.SetLabel(label);
}
BENCHMARK(BM_MenuToDriveAndBack)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
