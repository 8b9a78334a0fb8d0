#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "game/menu/LineInfo.h"

namespace engine {
class Button;
class CanvasGroup;
class Dropdown;
class GameObject;
class Text;
}  // namespace engine

namespace Kovrail::UI {
class CustomizationEditor;
class ExperienceController;
}  // namespace Kovrail::UI
namespace Kovrail::Interface {
class LocalizableDropdown;
}

namespace Kovrail {

class SelectorWindow;
class TrainInfo;

// The menu scene's screens and camera: the main screen with money, experience and level,
// the train selection in the showroom, the route selection that starts a drive, the
// settings and the money shop laid over any of them.
class MainMenu : public engine::Behaviour {
  KOVRAIL_TYPE(MainMenu)

  // Set once the first drive of the run is launched; the menu then never loads the economy
  // again in this run.
  static inline bool IsStartedOnce = false;

  engine::Ref<engine::Text> MoneyText;
  engine::Ref<UI::ExperienceController> _ExperienceController;
  engine::Ref<engine::CanvasGroup> MainGroup;
  engine::Ref<engine::CanvasGroup> TrainSelectionGroup;
  engine::Ref<engine::CanvasGroup> RouteSelectionGroup;
  engine::Ref<engine::CanvasGroup> SettingsGroup;
  engine::Ref<engine::CanvasGroup> MoneyShopWindow;
  engine::Ref<engine::CanvasGroup> CustomizationGroup;
  float WindowChangeDuration = 0.2f;           // seconds
  std::vector<engine::Ref<TrainInfo>> Trains;  // the showroom order
  engine::Ref<Kovrail::SelectorWindow> SelectorWindow;
  std::int32_t SelectedTrainIndex = 0;
  engine::Ref<engine::GameObject> MainCamera;
  std::vector<LineInfo> LinesInfo;  // in display order
  std::int32_t SelectedLine = 1;    // replaced with 0 before the first frame
  engine::Ref<engine::Dropdown> LineDropdown;
  engine::Ref<Interface::LocalizableDropdown> StartStationDropdown;
  engine::Ref<engine::GameObject> TrainNotSupportedText;
  engine::Ref<engine::Button> StartGameButton;
  engine::Vector3 CameraOriginalPosition{0.0f};  // the menu camera's resting place
  engine::Quaternion CameraOriginalRotation{1.0f, 0.0f, 0.0f, 0.0f};  // captured at wake
  // Main, train selection, settings, route selection, customization: which were visible
  // when the shop opened.
  std::array<bool, 5> LastCanvasesStates{};

  // The scene's buttons, each bound to the operation of its name.
  engine::Ref<engine::Button> StartGameMenuButton;  // main screen: to the train selection
  engine::Ref<engine::Button> SettingsButton;
  engine::Ref<engine::Button> ShopButton;
  engine::Ref<engine::Button> ExitButton;
  engine::Ref<engine::Button> NextTrainButton;
  engine::Ref<engine::Button> PreviousTrainButton;
  engine::Ref<engine::Button> SwitchCameraButton;
  engine::Ref<engine::Button> SelectTrainButton;
  engine::Ref<engine::Button> CustomizationButton;
  engine::Ref<engine::Button> BackFromSelectionButton;
  engine::Ref<engine::Button> RouteBackButton;
  engine::Ref<engine::Button> CloseSettingsButton;
  engine::Ref<engine::Button> CloseShopButton;
  engine::Ref<engine::Button> CloseCustomizationButton;
  engine::Ref<UI::CustomizationEditor> CustomizationEditor;

  void StartGame();
  void BackFromSelection();
  void NextTrain();
  void PreviousTrain();
  void SwitchCamera();
  void SelectTrain();
  void OpenCustomizationEditor();
  void CloseCustomisationEditor();
  void SelectRoute(std::int32_t value);
  void RouteSelector_Back();
  void LoadScene();
  void OpenSettings();
  void CloseSettings();
  void ChangeShopState(bool open);
  void ChangeCamera(bool toOriginal);
  void AddMoney(std::int32_t value);
  void ExitGame();
  // One screen back: the back operation of the screen shown (the shop closes first); on the
  // main screen it does nothing.
  void StepBack();

  TrainInfo* SelectedTrain() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class Screen { Main, TrainSelection, RouteSelection, Settings, Customization };

  void ChangeGroup(engine::CanvasGroup* from, engine::CanvasGroup* to);
  void HideAtOnce(engine::CanvasGroup* group);
  void ShowMoney(std::int32_t money);
  void BindButtons();
  // The rewarded offer's provider (the offline sponsor reel unless one was set) and its start.
  static void StartAds();
  static bool IsVisible(const engine::CanvasGroup* group);

  Screen m_screen = Screen::Main;
  bool m_shopOpen = false;
  bool m_leaving = false;  // a line is loading
  engine::SubscriptionGroup m_subscriptions;
};

}  // namespace Kovrail
