/*
 * Runs the menu from the main screen through train and route choice to the start of a drive, with
 * settings, customization and a shop beside that path. Awake hooks up buttons and economy events,
 * and Start adds the line choice. Each screen is a CanvasGroup faded by ChangeGroup, while
 * m_screen records the open one so that StepBack knows the way back. SelectTrain and LoadScene
 * write the choices into TrainSettings before LoadingScreen takes over. The shop lies over the
 * other screens: it leaves m_screen alone and notes in LastCanvasesStates which groups to bring
 * back.
 */
#include "game/frontend/MainMenu.h"

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Easing.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigation.h"
#include "game/core/TrainSettings.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/LocalizableDropdown.h"
#include "game/frontend/SelectorWindow.h"
#include "game/frontend/Settings.h"
#include "game/frontend/TrainInfo.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/ExperienceController.h"

KOVRAIL_REGISTER_TYPE(Kovrail::MainMenu, "Kovrail.MainMenu", void)

namespace Kovrail {

namespace {

constexpr float kCameraFlightSeconds = 1.0f;
constexpr float kExitFadeSeconds = 0.5f;
// Names the menu's input binds to (content/input/Bindings.json).

}  // namespace

void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& type) {
  type.Field("MoneyText", &MainMenu::MoneyText)
      .Field("_ExperienceController", &MainMenu::_ExperienceController)
      .Field("MainGroup", &MainMenu::MainGroup)
      .Field("TrainSelectionGroup", &MainMenu::TrainSelectionGroup)
      .Field("RouteSelectionGroup", &MainMenu::RouteSelectionGroup)
      .Field("SettingsGroup", &MainMenu::SettingsGroup)
      .Field("MoneyShopWindow", &MainMenu::MoneyShopWindow)
      .Field("CustomizationGroup", &MainMenu::CustomizationGroup)
      .Field("WindowChangeDuration", &MainMenu::WindowChangeDuration)
      .Field("Trains", &MainMenu::Trains)
      .Field("SelectorWindow", &MainMenu::SelectorWindow)
      .Field("SelectedTrainIndex", &MainMenu::SelectedTrainIndex)
      .Field("MainCamera", &MainMenu::MainCamera)
      .Field("LinesInfo", &MainMenu::LinesInfo)
      .Field("SelectedLine", &MainMenu::SelectedLine)
      .Field("LineDropdown", &MainMenu::LineDropdown)
      .Field("StartStationDropdown", &MainMenu::StartStationDropdown)
      .Field("TrainNotSupportedText", &MainMenu::TrainNotSupportedText)
      .Field("StartGameButton", &MainMenu::StartGameButton)
      .Field("CameraOriginalPosition", &MainMenu::CameraOriginalPosition)
      .Field("StartGameMenuButton", &MainMenu::StartGameMenuButton)
      .Field("SettingsButton", &MainMenu::SettingsButton)
      .Field("ShopButton", &MainMenu::ShopButton)
      .Field("ExitButton", &MainMenu::ExitButton)
      .Field("NextTrainButton", &MainMenu::NextTrainButton)
      .Field("PreviousTrainButton", &MainMenu::PreviousTrainButton)
      .Field("SwitchCameraButton", &MainMenu::SwitchCameraButton)
      .Field("SelectTrainButton", &MainMenu::SelectTrainButton)
      .Field("CustomizationButton", &MainMenu::CustomizationButton)
      .Field("BackFromSelectionButton", &MainMenu::BackFromSelectionButton)
      .Field("RouteBackButton", &MainMenu::RouteBackButton)
      .Field("CloseSettingsButton", &MainMenu::CloseSettingsButton)
      .Field("CloseShopButton", &MainMenu::CloseShopButton)
      .Field("CloseCustomizationButton", &MainMenu::CloseCustomizationButton);
}

void MainMenu::Awake() {
  // A drive left paused (the end window) must not leave the menu standing still.
  engine::Time::SetTimeScale(1.0f);
  engine::AudioListener::SetPaused(false);
  Settings::Load();

  // Only the main group fades in; the others are hidden without a fade, so they neither show nor
  // take clicks during it.
  ChangeGroup(nullptr, MainGroup.Get());
  for (engine::CanvasGroup* group : {TrainSelectionGroup.Get(), RouteSelectionGroup.Get(),
                                     SettingsGroup.Get(), MoneyShopWindow.Get(),
                                     CustomizationGroup.Get()})
    HideAtOnce(group);

  m_subscriptions +=
      EconomyManager::OnMoneyChanged.Subscribe([this](std::int32_t money) { ShowMoney(money); });
  m_subscriptions += EconomyManager::OnExperienceChanged.Subscribe([this](std::int32_t) {
    if (_ExperienceController) _ExperienceController->UpdateExperience();
  });
  // A new level also takes its target off the experience raised just before it: the
  // progress is shown again so that it never stays above the new level's target.
  m_subscriptions += EconomyManager::OnLevelChanged.Subscribe([this](std::int32_t) {
    if (!_ExperienceController) return;
    _ExperienceController->UpdateLevel();
    _ExperienceController->UpdateExperience();
  });

  // Back from a drive the economy in memory is the current one; only the first entry of
  // the run reads it from the store.
  if (!IsStartedOnce) EconomyManager::Load();

  // Shown directly and not just through the handlers, since after a drive nothing is loaded here
  // that could raise a change.
  ShowMoney(EconomyManager::Money());
  if (_ExperienceController) {
    _ExperienceController->UpdateExperience();
    _ExperienceController->UpdateLevel();
  }
  // Taken from the scene before any flight turns the camera; the position that goes with it is the
  // reflected field CameraOriginalPosition.
  if (MainCamera) CameraOriginalRotation = MainCamera->GetTransform().GetRotation();
  BindButtons();
  // Esc, gamepad B or Back: the open screen's own way back.
  m_subscriptions +=
      GetGameObject().GetWorld().GetService<engine::UiNavigation>().OnCancel().Subscribe(
          [this] { StepBack(); });
}

void MainMenu::Start() {
  for (std::size_t j = 0; j < LinesInfo.size(); ++j) {
    UI::AnimatedButton* button = LinesInfo[j].LineButton.Get();
    if (!button) continue;
    const auto line = static_cast<std::int32_t>(j);
    m_subscriptions += button->OnClick.Subscribe([this, line] {
      if (LineDropdown) LineDropdown->SetValue(line);
      // Called directly because the dropdown may be absent; if SetValue has already raised the
      // change, this second run sets the same state again.
      SelectRoute(line);
    });
  }
  // The line list chooses as the line buttons do (and is the one a keyboard reaches).
  if (LineDropdown)
    m_subscriptions +=
        LineDropdown->OnValueChanged().Subscribe([this](int line) { SelectRoute(line); });
  // Gives the route screen a line and a station list before the player touches it.
  SelectRoute(0);
}

// The handlers capture this, and the economy events belong to a class and not to this menu; a
// handler left on them would call into a destroyed object.
void MainMenu::OnDestroy() { m_subscriptions.Clear(); }

void MainMenu::BindButtons() {
  // Turns a button and a member function into a subscription owned by the menu. An unset button is
  // skipped, so a scene may leave some out. The two shop buttons are bound separately because
  // ChangeShopState takes an argument.
  const auto bind = [this](const engine::Ref<engine::Button>& button, void (MainMenu::*action)()) {
    if (button) m_subscriptions += button->OnClick().Subscribe([this, action] { (this->*action)(); });
  };
  bind(StartGameMenuButton, &MainMenu::StartGame);
  bind(SettingsButton, &MainMenu::OpenSettings);
  bind(ExitButton, &MainMenu::ExitGame);
  bind(NextTrainButton, &MainMenu::NextTrain);
  bind(PreviousTrainButton, &MainMenu::PreviousTrain);
  bind(SwitchCameraButton, &MainMenu::SwitchCamera);
  bind(SelectTrainButton, &MainMenu::SelectTrain);
  bind(CustomizationButton, &MainMenu::OpenCustomizationEditor);
  bind(BackFromSelectionButton, &MainMenu::BackFromSelection);
  bind(RouteBackButton, &MainMenu::RouteSelector_Back);
  bind(StartGameButton, &MainMenu::LoadScene);
  bind(CloseSettingsButton, &MainMenu::CloseSettings);
  bind(CloseCustomizationButton, &MainMenu::CloseCustomisationEditor);
  if (ShopButton)
    m_subscriptions += ShopButton->OnClick().Subscribe([this] { ChangeShopState(true); });
  if (CloseShopButton)
    m_subscriptions += CloseShopButton->OnClick().Subscribe([this] { ChangeShopState(false); });
}

// Null for an index outside Trains, which includes an empty list, and for an unset entry, so
// callers must test the result.
TrainInfo* MainMenu::SelectedTrain() const {
  if (SelectedTrainIndex < 0 || SelectedTrainIndex >= static_cast<std::int32_t>(Trains.size()))
    return nullptr;
  return Trains[SelectedTrainIndex].Get();
}

void MainMenu::ShowMoney(std::int32_t money) {
  if (MoneyText) MoneyText->SetText(std::to_string(money));
}

bool MainMenu::IsVisible(const engine::CanvasGroup* group) {
  return group && group->GetAlpha() > 0.0f;
}

void MainMenu::HideAtOnce(engine::CanvasGroup* group) {
  if (!group) return;
  group->SetAlpha(0.0f);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
}

// Fades one group out and the other in at the same time; either may be null to show or hide a
// single group. The object of `to` is activated before its fade but takes input only once fully
// shown, while `from` loses input and is deactivated when its fade ends.
void MainMenu::ChangeGroup(engine::CanvasGroup* from, engine::CanvasGroup* to) {
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  const auto fade = [&](engine::CanvasGroup* group, float alpha) {
    engine::Ref<engine::CanvasGroup> target(group);
    // The newest change of a group wins over a fade still running.
    tweens.Kill(engine::TweenId(static_cast<const void*>(group)));
    // The fade starts from the current alpha, so a group turned back at 0.4 continues from 0.4
    // without a jump. The group's address serves as the id, which lets the Kill above stop this
    // group's fade and leave the other one running.
    return tweens
        .To<float>([target] { return target ? target->GetAlpha() : 0.0f; },
                   [target](float value) {
                     if (target) target->SetAlpha(value);
                   },
                   alpha, WindowChangeDuration)
        .SetId(engine::TweenId(static_cast<const void*>(group)))
        .SetLink(group->AliveToken());
  };
  if (from) {
    engine::Ref<engine::CanvasGroup> target(from);
    fade(from, 0.0f).OnComplete([target] {
      if (!target) return;
      target->SetInteractable(false);
      target->SetBlocksRaycasts(false);
      target->GetGameObject().SetActive(false);
    });
  }
  if (to) {
    engine::Ref<engine::CanvasGroup> target(to);
    to->GetGameObject().SetActive(true);
    fade(to, 1.0f).OnComplete([target] {
      if (!target) return;
      target->SetInteractable(true);
      target->SetBlocksRaycasts(true);
    });
  }
}

// Flies the main camera to the selected train's CameraTarget, or back to the original pose when
// toOriginal is set. If there is no target, the camera is still activated but stays where it is.
void MainMenu::ChangeCamera(bool toOriginal) {
  TrainInfo* train = SelectedTrain();
  if (train) train->ResetCameras();
  engine::GameObject* camera = MainCamera.Get();
  if (!camera) return;
  camera->SetActive(true);
  engine::Vector3 position = CameraOriginalPosition;
  engine::Quaternion rotation = CameraOriginalRotation;
  if (!toOriginal) {
    engine::GameObject* target = train ? train->CameraTarget.Get() : nullptr;
    if (!target) {
      engine::Log::Warning("Main menu: the selected train has no camera target");
      return;
    }
    position = target->GetTransform().GetPosition();
    rotation = target->GetTransform().GetRotation();
  }
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  // Both tweens below share this id, so one Kill stops position and rotation together; it has to
  // come before either is created.
  const engine::TweenId id(static_cast<const void*>(camera));
  tweens.Kill(id);  // a flight still under way turns to the new target
  engine::Ref<engine::GameObject> flying(camera);
  tweens
      .To<engine::Vector3>([flying] { return flying->GetTransform().GetPosition(); },
                           [flying](engine::Vector3 value) {
                             if (flying) flying->GetTransform().SetPosition(value);
                           },
                           position, kCameraFlightSeconds)
      .SetEase(engine::Ease::InSine)
      .SetId(id)
      .SetLink(camera->AliveToken());
  tweens
      .To<engine::Quaternion>([flying] { return flying->GetTransform().GetRotation(); },
                              [flying](engine::Quaternion value) {
                                if (flying) flying->GetTransform().SetRotation(value);
                              },
                              rotation, kCameraFlightSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetId(id)
      .SetLink(camera->AliveToken());
}

void MainMenu::StartGame() {
  ChangeCamera(false);
  if (SelectorWindow) SelectorWindow->SetInfo(SelectedTrain());
  ChangeGroup(MainGroup.Get(), TrainSelectionGroup.Get());
  m_screen = Screen::TrainSelection;
}

void MainMenu::NextTrain() {
  if (Trains.empty()) return;
  // The train being left is reset here, because ChangeCamera below resets only the newly selected
  // one.
  if (TrainInfo* train = SelectedTrain()) train->ResetCameras();
  // Wraps at the end: with three trains, index 2 gives (2 + 1) % 3 = 0.
  SelectedTrainIndex = (SelectedTrainIndex + 1) % static_cast<std::int32_t>(Trains.size());
  ChangeCamera(false);
  if (SelectorWindow) SelectorWindow->SetInfo(SelectedTrain());
}

void MainMenu::PreviousTrain() {
  if (Trains.empty()) return;
  if (TrainInfo* train = SelectedTrain()) train->ResetCameras();
  // The lower end is tested because -1 % 3 is -1 in C++; with three trains, index 0 goes to 2.
  SelectedTrainIndex = SelectedTrainIndex <= 0 ? static_cast<std::int32_t>(Trains.size()) - 1
                                               : SelectedTrainIndex - 1;
  ChangeCamera(false);
  if (SelectorWindow) SelectorWindow->SetInfo(SelectedTrain());
}

void MainMenu::SwitchCamera() {
  if (TrainInfo* train = SelectedTrain()) train->ChangeCamera();
}

void MainMenu::BackFromSelection() {
  ChangeCamera(true);
  // Set after ChangeCamera, which still has to reset the cameras of the train being left.
  SelectedTrainIndex = 0;
  ChangeGroup(TrainSelectionGroup.Get(), MainGroup.Get());
  m_screen = Screen::Main;
}

void MainMenu::OpenCustomizationEditor() {
  TrainInfo* train = SelectedTrain();
  // The editor opens only for a model with customization items.
  if (!train || !train->CanBeCustomized()) return;
  train->ResetCameras();
  ChangeCamera(false);
  ChangeGroup(TrainSelectionGroup.Get(), CustomizationGroup.Get());
  m_screen = Screen::Customization;
}

// The camera is not moved: opening the editor already sent it to the selected train's target,
// which the selection screen uses too.
void MainMenu::CloseCustomisationEditor() {
  ChangeGroup(CustomizationGroup.Get(), TrainSelectionGroup.Get());
  m_screen = Screen::TrainSelection;
}

void MainMenu::SelectTrain() {
  // Written before SelectRoute runs, since that compares it with the line's train restriction.
  if (TrainInfo* train = SelectedTrain()) TrainSettings::Train = train->TrainType;
  ChangeGroup(TrainSelectionGroup.Get(), RouteSelectionGroup.Get());
  m_screen = Screen::RouteSelection;
  if (LineDropdown) LineDropdown->SetValue(0);
  // Run even if the dropdown already stood at 0, because the same line may now be allowed or
  // barred for the new train.
  SelectRoute(0);
}

// Marks the chosen line, decides whether it can be started and refills the station list. A line
// barred for the current train is still recorded and its stations are listed, but the start button
// is disabled until an allowed line is chosen.
void MainMenu::SelectRoute(std::int32_t value) {
  for (std::size_t j = 0; j < LinesInfo.size(); ++j) {
    const LineInfo& line = LinesInfo[j];
    if (static_cast<std::int32_t>(j) != value) {
      if (line.LineButton) line.LineButton->Deselect();
      continue;
    }
    if (line.OnlyM110Allowed && TrainSettings::Train != TrainType::Type_M110) {
      if (TrainNotSupportedText) TrainNotSupportedText->SetActive(true);
      if (StartGameButton) StartGameButton->SetInteractable(false);
      break;
    }
    if (TrainNotSupportedText) TrainNotSupportedText->SetActive(false);
    if (StartGameButton) StartGameButton->SetInteractable(true);
    if (line.LineButton) line.LineButton->Select();
  }
  // A value outside the list is stored too; LoadScene checks the range again and refuses to start
  // it.
  SelectedLine = value;
  if (value < 0 || value >= static_cast<std::int32_t>(LinesInfo.size())) return;
  // The keys follow the order of StartStationIndices, because LoadScene uses the dropdown's
  // position as an index into that list. For stations {3, 7} the keys are "#Station.3" and
  // "#Station.7", and position 1 starts at station 7.
  std::vector<std::string> keys;
  for (std::uint16_t station : LinesInfo[value].StartStationIndices)
    keys.push_back(engine::Format("#Station.{0}", station));
  if (StartStationDropdown) {
    // Cleared first because AddOptions replaces the keys but appends the options; old options
    // would otherwise sit at the new keys' indices.
    StartStationDropdown->ClearOptions();
    StartStationDropdown->AddOptions(keys);
  }
}

void MainMenu::RouteSelector_Back() {
  ChangeCamera(false);
  if (SelectorWindow) SelectorWindow->SetInfo(SelectedTrain());
  ChangeGroup(RouteSelectionGroup.Get(), TrainSelectionGroup.Get());
  m_screen = Screen::TrainSelection;
}

void MainMenu::LoadScene() {
  // One drive per menu: a second click while the line loads starts nothing more.
  if (m_leaving) return;
  if (SelectedLine < 0 || SelectedLine >= static_cast<std::int32_t>(LinesInfo.size())) {
    engine::Log::Error(engine::Format("Main menu: there is no line {0} to start", SelectedLine));
    return;
  }
  const LineInfo& line = LinesInfo[SelectedLine];
  engine::Dropdown* stations = StartStationDropdown ? StartStationDropdown->Dropdown() : nullptr;
  // Without a dropdown the first station is used. A line with no stations is refused by the check
  // below, since 0 >= 0.
  const int choice = stations ? stations->GetValue() : 0;
  if (choice < 0 || choice >= static_cast<int>(line.StartStationIndices.size())) {
    engine::Log::Error(engine::Format("Main menu: line {0} has no start station {1}",
                                      SelectedLine, choice));
    return;
  }
  TrainSettings::StartStation = line.StartStationIndices[choice];
  // Set only after both checks have passed, so a refused start can be tried again.
  m_leaving = true;
  // Makes the next menu's Awake keep the economy in memory and not load it over the drive's
  // results.
  IsStartedOnce = true;
  EconomyManager::ClearListeners();
  LoadingScreen::LoadScene(line.SceneIndex);
}

void MainMenu::OpenSettings() {
  ChangeGroup(MainGroup.Get(), SettingsGroup.Get());
  m_screen = Screen::Settings;
}

// StepBack leaves the settings through here too, so the cancel key also saves them.
void MainMenu::CloseSettings() {
  ChangeGroup(SettingsGroup.Get(), MainGroup.Get());
  m_screen = Screen::Main;
  Settings::Save();
}

// Opening notes which groups are visible and fades them out; closing brings back just those.
// Opened from a settled train selection, the states are {false, true, false, false, false}, so
// only TrainSelectionGroup returns. The states are matched by position, so both passes must use
// the same group order.
void MainMenu::ChangeShopState(bool open) {
  std::array<engine::CanvasGroup*, 5> groups = {MainGroup.Get(), TrainSelectionGroup.Get(),
                                                SettingsGroup.Get(), RouteSelectionGroup.Get(),
                                                CustomizationGroup.Get()};
  if (open) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
      LastCanvasesStates[i] = IsVisible(groups[i]);
      if (groups[i]) ChangeGroup(groups[i], nullptr);
    }
    ChangeGroup(nullptr, MoneyShopWindow.Get());
    m_shopOpen = true;
    return;
  }
  ChangeGroup(MoneyShopWindow.Get(), nullptr);
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (LastCanvasesStates[i] && groups[i]) ChangeGroup(nullptr, groups[i]);
  m_shopOpen = false;
}

void MainMenu::AddMoney(std::int32_t value) { EconomyManager::AddMoney(value); }

void MainMenu::ExitGame() {
  if (MainGroup) {
    engine::Ref<engine::CanvasGroup> group = MainGroup;
    GetWorld().GetService<engine::TweenManager>()
        .To<float>([group] { return group ? group->GetAlpha() : 0.0f; },
                   [group](float value) {
                     if (group) group->SetAlpha(value);
                   },
                   0.0f, kExitFadeSeconds)
        .SetLink(group->AliveToken());
  }
  // What the player set and earned is on disk before the program goes.
  Settings::Save();
  EconomyManager::Save();
  GetGameObject().GetWorld().GetService<engine::Application>().Quit();
}

void MainMenu::StepBack() {
  // Tested first because the shop leaves m_screen at the screen beneath it, which the next step
  // back then acts on.
  if (m_shopOpen) {
    ChangeShopState(false);
    return;
  }
  switch (m_screen) {
    case Screen::Main:
      // The main screen has nothing to go back to, and cancel does not quit the game.
      return;
    case Screen::TrainSelection:
      BackFromSelection();
      return;
    case Screen::RouteSelection:
      RouteSelector_Back();
      return;
    case Screen::Settings:
      CloseSettings();
      return;
    case Screen::Customization:
      CloseCustomisationEditor();
      return;
  }
}

}  // namespace Kovrail
