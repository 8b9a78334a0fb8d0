#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Clock.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "game/drive/GameManager.h"
#include "game/drive/LineScene.h"
#include "game/menu/MainMenu.h"

namespace Kovrail::testing {

// A data folder of its own, removed at the end.
struct TemporaryDataDir {
  std::filesystem::path path;
  TemporaryDataDir() {
    static int count = 0;
    path = std::filesystem::temp_directory_path() /
           ("kovrail-menu-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    std::filesystem::create_directories(path);
  }
  ~TemporaryDataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// One start of the program over the real content and a data folder: the stores, a world on
// the fixed clock and the menu scene (build index 0) loaded.
struct MenuSession {
  explicit MenuSession(const std::filesystem::path& dataDir)
      : stores(std::make_unique<LineScene::Stores>(dataDir)),
        loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f)) {
    engine::TaskPool::Shared().SetInline(true);
    MainMenu::IsStartedOnce = false;
    GameManager::Instance = nullptr;
    world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
    world.GetService<engine::AssetDatabase>().SetContentRoot(
        std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    world.GetService<engine::SceneManager>().LoadScene(0);
  }
  ~MenuSession() {
    engine::TaskPool::Shared().SetInline(false);
    GameManager::Instance = nullptr;
  }

  void Frames(int count) { loop.RunFrames(static_cast<std::uint64_t>(count)); }
  // Frames until the condition holds; false when it never did.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (condition()) return true;
      loop.RunFrame();
    }
    return condition();
  }
  MainMenu* Menu() { return world.FindObjectOfType<MainMenu>(); }
  // Clicks the active, interactable button of that name, as a player would.
  bool Press(const std::string& name) {
    for (engine::Button* button : world.FindObjectsOfType<engine::Button>())
      if (button->GetGameObject().GetName() == name && button->IsInteractable()) {
        button->Press();
        return true;
      }
    return false;
  }

  std::unique_ptr<LineScene::Stores> stores;
  engine::World world;
  engine::FrameLoop loop;
};

}  // namespace Kovrail::testing
