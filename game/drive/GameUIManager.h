#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine

namespace Kovrail::UI {
class ExperienceController;
}

// The drive's result and pause screens: the blur behind the pause, the settings screen the
// pause window opens, the end window with money, experience, level, penalties and
// passengers, and the fail window.
class GameUIManager : public engine::Behaviour {
  KOVRAIL_TYPE(GameUIManager)

  engine::Ref<engine::Text> MoneyText;
  engine::Ref<engine::Text> PenaltiesText;
  engine::Ref<engine::Text> PassengersText;
  engine::Ref<engine::Text> ExperienceText;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Slider> ExperienceSlider;
  // The end window's level and progress widget; when given it fills the three above.
  engine::Ref<Kovrail::UI::ExperienceController> _ExperienceController;
  engine::Ref<engine::CanvasGroup> BlurBackground;
  float BlurTransitionDuration = 0.2f;  // seconds
  // The object of the driving display's position indicator, hidden when the UI starts.
  engine::Ref<engine::GameObject> PositionController;
  engine::Ref<engine::GameObject> EndRouteWindow;
  engine::Ref<engine::GameObject> FailRouteWindow;
  // The pause panel over the blur; hidden when a result window takes its place.
  engine::Ref<engine::GameObject> PauseWindow;
  // Buttons of the HUD and the windows: pause or resume, play the line again, go to the menu.
  std::vector<engine::Ref<engine::Button>> PauseButtons;
  std::vector<engine::Ref<engine::Button>> ReloadButtons;
  std::vector<engine::Ref<engine::Button>> MenuButtons;
  // The settings screen over the blur, in place of the pause panel while it shows; its
  // changes take effect at once, and closing it saves the preferences as the menu's does.
  engine::Ref<engine::GameObject> SettingsScreen;
  std::vector<engine::Ref<engine::Button>> SettingsButtons;
  std::vector<engine::Ref<engine::Button>> CloseSettingsButtons;

  void ChangeBlurState(bool isEnabled);
  void ChangeGameState();
  void ReturnToMenu();
  void ReloadScene();
  void ShowFailRoute();
  void ShowEndRoute(std::int32_t addedMoney, std::int32_t passengersPercent);
  void OpenSettings();
  // Saves the preferences and goes back to the pause window.
  void CloseSettings();
  bool SettingsShown() const;

  void Start() override;
  // The pause key toggles the pause until a result window is shown; over the settings
  // screen it steps back to the pause window.
  void Update() override;

 private:
  bool ResultShown() const;

  engine::Tween _blurFade;
  engine::SubscriptionGroup _buttonClicks;
};
