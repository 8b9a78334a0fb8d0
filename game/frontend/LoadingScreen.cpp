/*
 * Covers the game while scenes or other operations load, then uncovers it. A scene load fades the
 * cover in, starts the loads once that ends, and has a routine poll them each frame to update the
 * bar and caption; Show with operations starts the routine at once, while the fade runs. When
 * nothing is unfinished the routine resets the time scale and calls Hide. One instance, set in
 * Awake and kept across scenes, serves the static entry points. Fades share a tween id made from
 * its address, so a new one replaces the old.
 */
#include "game/frontend/LoadingScreen.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Easing.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/LocalizationSystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::LoadingScreen, "Kovrail.LoadingScreen", void)

namespace Kovrail {

namespace {

// Tween ids of the dots animations; numbered apart from small hand-picked ids.
int g_nextAnimationId = 0x4C530000;

std::string Translate(const std::string& key) {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  // Without a localization system the key itself becomes the caption.
  return localization ? localization->GetString(key) : key;
}

}  // namespace

engine::Ref<LoadingScreen> LoadingScreen::s_instance;

void LoadingScreen::Reflect(engine::TypeBuilder<LoadingScreen>& type) {
  type.Field("LoadingScreenObject", &LoadingScreen::LoadingScreenObject);
  type.Field("LoadingProgressBar", &LoadingScreen::LoadingProgressBar);
  type.Field("_loadingTextKey", &LoadingScreen::_loadingTextKey);
  type.Field("_dotsCount", &LoadingScreen::_dotsCount);
  type.Field("_loadingText", &LoadingScreen::_loadingText);
}

void LoadingScreen::Awake() {
  // A second copy, such as one placed in a newly loaded scene, removes itself and leaves the
  // living instance in charge.
  if (s_instance && s_instance.Get() != this) {
    GetGameObject().GetWorld().Destroy(&GetGameObject());
    return;
  }
  s_instance.Reset(this);
  GetGameObject().GetWorld().DontDestroyOnLoad(GetGameObject());
  LoadingOperations.clear();
  if (engine::CanvasGroup* cover = LoadingScreenObject.Get()) cover->SetAlpha(0.0f);
  SetCoverBlocking(false);
}

LoadingScreen* LoadingScreen::CreateIn(engine::World& world) {
  if (LoadingScreen* alive = s_instance.Get()) return alive;
  auto prefab = world.GetService<engine::AssetDatabase>().Load<engine::Prefab>(PrefabPath);
  if (!prefab) {
    engine::Log::Error(std::string("Can't load the loading screen ") + PrefabPath + "!");
    return nullptr;
  }
  prefab->Instantiate(world);
  // Awake of the new object sets s_instance, so this is null when the prefab brings no
  // LoadingScreen.
  return s_instance.Get();
}

LoadingScreen* LoadingScreen::Require(const char* operation) {
  LoadingScreen* screen = s_instance.Get();
  if (!screen) engine::Log::Error(std::string("There is no loading screen for ") + operation + "!");
  return screen;
}

void LoadingScreen::LoadScene(int sceneIndex) {
  LoadingScreen* screen = Require("LoadScene");
  if (!screen) {
    // Without a screen to cover it, the change still has to happen.
    engine::SceneManager::Current().LoadSceneAsync(sceneIndex);
    return;
  }
  screen->ResetCaption();
  // The empty list needs an element type for the template; no additive scenes are loaded.
  LoadWithAdditive(sceneIndex, std::vector<int>{});
}

void LoadingScreen::LoadScene(int sceneIndex, const std::vector<int>& additiveScenes) {
  LoadWithAdditive(sceneIndex, additiveScenes);
}

void LoadingScreen::LoadScene(int sceneIndex, const std::vector<std::string>& additiveScenes) {
  LoadWithAdditive(sceneIndex, additiveScenes);
}

template <class Additive>
void LoadingScreen::LoadWithAdditive(int sceneIndex, const std::vector<Additive>& additiveScenes) {
  LoadingScreen* screen = Require("LoadScene");
  if (!screen) {
    auto& scenes = engine::SceneManager::Current();
    scenes.LoadSceneAsync(sceneIndex);
    for (const Additive& scene : additiveScenes)
      scenes.LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
    return;
  }
  engine::Ref<LoadingScreen> self(screen);
  // The loads start when the fade-in completes, so the old scene is not seen going away. The
  // additive list is captured by value because this call normally returns before the fade ends.
  screen->FadeCover(true, [self, sceneIndex, additiveScenes] {
    if (!self) return;
    self->LoadingOperations.clear();
    self->StartLoads(sceneIndex, additiveScenes);
    self->StartWaiting();
  });
}

template <class Additive>
void LoadingScreen::StartLoads(int sceneIndex, const std::vector<Additive>& additiveScenes) {
  auto& scenes = GetGameObject().GetWorld().GetService<engine::SceneManager>();
  // The single load is requested first so that the additive scenes join the new scene.
  LoadingOperations.push_back(scenes.LoadSceneAsync(sceneIndex, engine::LoadSceneMode::Single));
  for (const Additive& scene : additiveScenes)
    LoadingOperations.push_back(scenes.LoadSceneAsync(scene, engine::LoadSceneMode::Additive));
}

void LoadingScreen::Show() {
  LoadingScreen* screen = Require("Show");
  if (!screen) return;
  screen->ResetCaption();
  screen->FadeCover(false, nullptr);
}

void LoadingScreen::Show(std::vector<Operation> operations) {
  LoadingScreen* screen = Require("Show");
  if (!screen) return;
  // Show without arguments leaves this list alone, so it can be filled before the cover appears.
  screen->LoadingOperations = std::move(operations);
  // Covered first, then waited for: an empty list then ends with the screen hidden rather
  // than left covering the game.
  Show();
  screen->StartWaiting();
}

void LoadingScreen::Show(Operation operation) {
  LoadingScreen* screen = Require("Show");
  if (!screen) return;
  screen->LoadingOperations.clear();
  screen->LoadingOperations.push_back(std::move(operation));
  Show();
  screen->StartWaiting();
}

// Show and the LoadScene that takes only an index call this before waiting, because
// WaitForComplete takes the text on screen as its base and adds dots to it.
void LoadingScreen::ResetCaption() {
  if (engine::Text* caption = _loadingText.Get()) caption->SetText(Translate(_loadingTextKey));
  _currentDotsCount = 0;
}

void LoadingScreen::SetCoverBlocking(bool blocking) {
  engine::CanvasGroup* cover = LoadingScreenObject.Get();
  if (!cover) return;
  cover->SetInteractable(blocking);
  cover->SetBlocksRaycasts(blocking);
}

void LoadingScreen::FadeCover(bool unscaledTime, std::function<void()> onCovered) {
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  // A fade still running (a hide cut short by a new load) must not finish later.
  tweens.Kill(engine::TweenId(static_cast<const void*>(this)));
  // Input is blocked from the start of the fade, before the cover is opaque.
  SetCoverBlocking(true);
  engine::Ref<engine::CanvasGroup> cover = LoadingScreenObject;
  if (!cover) {
    engine::Log::Error("Loading screen " + GetGameObject().GetName() + " has no cover to show!");
    // With nothing to fade the callback still runs, right away, so the requested load is not lost.
    if (onCovered) onCovered();
    return;
  }
  auto fade = tweens
                  .To<float>([cover] { return cover ? cover->GetAlpha() : 1.0f; },
                             [cover](float alpha) {
                               if (cover) cover->SetAlpha(alpha);
                             },
                             1.0f, FadeSeconds)
                  .SetEase(engine::Ease::InOutSine)
                  .SetUpdate(unscaledTime)
                  .SetId(engine::TweenId(static_cast<const void*>(this)))
                  .SetLink(AliveToken());
  if (onCovered) fade.OnComplete(std::move(onCovered));
}

void LoadingScreen::Hide() {
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  tweens.Kill(engine::TweenId(static_cast<const void*>(this)));
  // Input returns as the fade-out begins, not when it ends.
  SetCoverBlocking(false);
  engine::Ref<engine::CanvasGroup> cover = LoadingScreenObject;
  // Copied so that this hide stops its own dots even if a newer wait has since changed
  // _animationId.
  const int animation = _animationId;
  auto stopDots = [&tweens, animation] { tweens.Kill(engine::TweenId(animation)); };
  if (!cover) {
    stopDots();
    return;
  }
  tweens
      .To<float>([cover] { return cover ? cover->GetAlpha() : 0.0f; },
                 [cover](float alpha) {
                   if (cover) cover->SetAlpha(alpha);
                 },
                 0.0f, FadeSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetUpdate(true)
      .SetId(engine::TweenId(static_cast<const void*>(this)))
      .SetLink(AliveToken())
      .OnComplete(stopDots);
}

void LoadingScreen::StartWaiting() {
  // One wait at a time: a new load takes over the list the old wait was following.
  if (m_waiting.IsValid()) StopRoutine(m_waiting);
  m_waiting = StartRoutine(WaitForComplete());
}

engine::Routine LoadingScreen::WaitForComplete() {
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  tweens.Kill(engine::TweenId(_animationId));  // dots of an earlier wait whose hide was cut short
  _animationId = g_nextAnimationId++;
  // Moves the dot count up to _dotsCount in one second, over and over; the loop below turns the
  // count into text.
  tweens
      .To<int>([this] { return _currentDotsCount; }, [this](int dots) { _currentDotsCount = dots; },
               std::max(_dotsCount, 0), 1.0f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetUpdate(true)  // a load started from a paused drive still animates its caption
      .SetId(engine::TweenId(_animationId))
      .SetLink(AliveToken());

  const std::string caption = _loadingText ? _loadingText->GetText() : std::string();
  const std::size_t captionLength = caption.size();
  // Dots are single bytes, so cutting the bytes cuts whole characters of the caption too.
  const std::string fullCaption = caption + std::string(std::max(_dotsCount, 0), '.');

  for (;;) {
    const bool unfinished =
        std::any_of(LoadingOperations.begin(), LoadingOperations.end(),
                    [](const Operation& operation) { return operation && !operation->IsDone(); });
    // An empty list, or one holding only null operations, counts as finished at once.
    if (!unfinished) {
      // A load begun from a paused game would otherwise leave the new scene paused.
      engine::Time::SetTimeScale(1.0f);
      // The new scene's first frames upload its meshes and textures and let the driver build
      // its shader variants: they are drawn while still covered, so the fade runs smoothly.
      const bool loadedAScene =
          std::any_of(LoadingOperations.begin(), LoadingOperations.end(),
                      [](const Operation& operation) { return operation && !operation->Failed(); });
      // When every operation is null or failed, or rendering is off, there are no first frames to
      // cover and Hide follows directly.
      if (loadedAScene && GetWorld().GetService<engine::RenderSystem>().IsRenderingEnabled())
        for (int frame = 0; frame < kCoveredFirstFrames; ++frame)
          co_await engine::WaitForNextFrame{};
      // Forgotten before the routine ends, so a later StartWaiting does not try to stop a finished
      // one.
      m_waiting = {};
      Hide();
      co_return;
    }
    // The bar shows the mean progress, with null operations counting as done: 0.5 and a null give
    // 1.5 / 2 = 0.75. The list cannot be empty here, since an empty one is never unfinished, so
    // the division is by at least one.
    float progress = 0.0f;
    for (const Operation& operation : LoadingOperations)
      progress += operation ? operation->Progress() : 1.0f;
    if (engine::Slider* bar = LoadingProgressBar.Get())
      bar->SetValue(progress / static_cast<float>(LoadingOperations.size()));
    if (engine::Text* text = _loadingText.Get()) {
      // The clamp keeps the cut within fullCaption: with the caption "Loading" and three dots, a
      // count of 2 keeps 7 + 2 bytes and shows "Loading..".
      const int dots = std::clamp(_currentDotsCount, 0, std::max(_dotsCount, 0));
      text->SetText(fullCaption.substr(0, captionLength + static_cast<std::size_t>(dots)));
    }
    co_await engine::WaitForNextFrame{};
  }
}

}  // namespace Kovrail
