#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneLoadOperation.h"

namespace engine {
class CanvasGroup;
class Slider;
class Text;
class World;
}  // namespace engine

namespace Kovrail {

// The cover shown over every change between the menu and a line: it fades in, starts the
// scene loads once the screen is covered, shows their progress and a "loading" caption with
// animated dots, and fades out when every load has finished. One instance lives through
// every scene change (copies in later scenes remove themselves); the class-level operations
// act on it.
class LoadingScreen : public engine::Behaviour {
  KOVRAIL_TYPE(LoadingScreen)

  using Operation = std::shared_ptr<engine::SceneLoadOperation>;

  static constexpr float FadeSeconds = 0.75f;
  // Frames of a loaded scene drawn before the cover starts to fade (when anything is drawn).
  static constexpr int kCoveredFirstFrames = 2;

  static LoadingScreen* Instance() { return s_instance.Get(); }

  // The authored screen that the game creates once at start-up.
  static constexpr const char* PrefabPath = "prefabs/ui/LoadingScreen.json";
  // Creates the screen from PrefabPath in `world` unless one is alive; reports a prefab that
  // cannot be loaded and goes on without a screen.
  static LoadingScreen* CreateIn(engine::World& world);

  // The game's path: caption and dots reset, cover faded in on unscaled time, then a
  // single-mode load of the scene.
  static void LoadScene(int sceneIndex);
  // As LoadScene(sceneIndex) but keeping the caption and dots; after the fade-in, the
  // single-mode load followed by one additive load per entry, in order.
  static void LoadScene(int sceneIndex, const std::vector<int>& additiveScenes);
  static void LoadScene(int sceneIndex, const std::vector<std::string>& additiveScenes);
  // Covers the screen (scaled time) and never hides it by itself.
  static void Show();
  // Shows the screen and waits for the caller's loads, then hides.
  static void Show(std::vector<Operation> operations);
  static void Show(Operation operation);

  // Follows the loads once per frame; hides the screen and resets the time scale to 1 when
  // none is unfinished.
  engine::Routine WaitForComplete();
  void Hide();

  void Awake() override;

  engine::Ref<engine::CanvasGroup> LoadingScreenObject;
  engine::Ref<engine::Slider> LoadingProgressBar;
  std::string _loadingTextKey = "#Common.Loading";
  int _dotsCount = 3;
  engine::Ref<engine::Text> _loadingText;
  std::vector<Operation> LoadingOperations;
  int _currentDotsCount = 0;
  int _animationId = 0;

 private:
  static LoadingScreen* Require(const char* operation);
  template <class Additive>
  static void LoadWithAdditive(int sceneIndex, const std::vector<Additive>& additiveScenes);

  void ResetCaption();
  void FadeCover(bool unscaledTime, std::function<void()> onCovered);
  void SetCoverBlocking(bool blocking);
  void StartWaiting();
  // Starts the load of sceneIndex (single) and then of each additive scene.
  template <class Additive>
  void StartLoads(int sceneIndex, const std::vector<Additive>& additiveScenes);

  static engine::Ref<LoadingScreen> s_instance;
  engine::RoutineHandle m_waiting;
};

}  // namespace Kovrail
