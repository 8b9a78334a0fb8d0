/*
 * Switches the drive's pause, settings, end and fail windows on and off. Button clicks wired in
 * Start and the pause key polled in Update end in the same handlers. No variable records which
 * screen is up: ResultShown and SettingsShown read it from the windows' own active flags, and the
 * other methods branch on the answer. Pausing itself is left to GameManager::Instance, while the
 * end window's figures are read from PenaltySystem and EconomyManager at the moment it is shown.
 */
#include "game/drive/GameUIManager.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/controls/ControlInput.h"
#include "game/core/ControlJournal.h"
#include "game/drive/GameManager.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/Settings.h"
#include "game/frontend/SettingsWindow.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/ExperienceController.h"
#include "game/rules/PenaltySystem.h"

using namespace Kovrail;

KOVRAIL_REGISTER_TYPE(GameUIManager, "GameUIManager", void)

void GameUIManager::Reflect(engine::TypeBuilder<GameUIManager>& type) {
  type.Field("MoneyText", &GameUIManager::MoneyText)
      .Field("PenaltiesText", &GameUIManager::PenaltiesText)
      .Field("PassengersText", &GameUIManager::PassengersText)
      .Field("ExperienceText", &GameUIManager::ExperienceText)
      .Field("LevelText", &GameUIManager::LevelText)
      .Field("ExperienceSlider", &GameUIManager::ExperienceSlider)
      .Field("_ExperienceController", &GameUIManager::_ExperienceController)
      .Field("BlurBackground", &GameUIManager::BlurBackground)
      .Field("BlurTransitionDuration", &GameUIManager::BlurTransitionDuration)
      .Field("PositionController", &GameUIManager::PositionController)
      .Field("EndRouteWindow", &GameUIManager::EndRouteWindow)
      .Field("FailRouteWindow", &GameUIManager::FailRouteWindow)
      .Field("PauseWindow", &GameUIManager::PauseWindow)
      .Field("PauseButtons", &GameUIManager::PauseButtons)
      .Field("ReloadButtons", &GameUIManager::ReloadButtons)
      .Field("MenuButtons", &GameUIManager::MenuButtons)
      .Field("SettingsScreen", &GameUIManager::SettingsScreen)
      .Field("SettingsButtons", &GameUIManager::SettingsButtons)
      .Field("CloseSettingsButtons", &GameUIManager::CloseSettingsButtons);
}

void GameUIManager::Start() {
  if (PositionController) PositionController->SetActive(false);
  // Alpha is zeroed before ChangeBlurState starts its fade to zero, so that first fade has no
  // visible way to go.
  if (BlurBackground) BlurBackground->SetAlpha(0.0f);
  ChangeBlurState(false);
  // Subscribes one member function to a whole list of buttons, skipping empty entries. The lambda
  // captures this, so the subscriptions are kept in the _buttonClicks member and must not outlive
  // the manager.
  auto wire = [this](const std::vector<engine::Ref<engine::Button>>& buttons,
                     void (GameUIManager::*action)()) {
    for (const auto& button : buttons)
      if (button)
        _buttonClicks += button->OnClick().Subscribe([this, action] { (this->*action)(); });
  };
  wire(PauseButtons, &GameUIManager::ChangeGameState);
  wire(ReloadButtons, &GameUIManager::ReloadScene);
  wire(MenuButtons, &GameUIManager::ReturnToMenu);
  wire(SettingsButtons, &GameUIManager::OpenSettings);
  wire(CloseSettingsButtons, &GameUIManager::CloseSettings);
}

void GameUIManager::Update() {
  // With a result window up the key is ignored, or it would toggle the pause underneath the
  // result.
  if (ResultShown() ||
      !Kovrail::Interface::ControlInput::Down(Kovrail::Interface::ControlInput::Pause))
    return;
  if (SettingsShown())
    CloseSettings();
  else
    ChangeGameState();
}

bool GameUIManager::SettingsShown() const {
  // An unassigned screen counts as not shown, which turns CloseSettings into a no-op.
  return SettingsScreen && SettingsScreen->IsActiveSelf();
}

void GameUIManager::OpenSettings() {
  if (!SettingsScreen) return;
  if (PauseWindow) PauseWindow->SetActive(false);
  SettingsScreen->SetActive(true);
  // A screen opened before shows what has changed since (its first opening reads it anyway).
  if (auto* window = SettingsScreen->GetComponentInChildren<SettingsWindow>())
    window->RefreshSettings();
}

void GameUIManager::CloseSettings() {
  // Without this test a call with the screen closed would bring up the pause window in the middle
  // of a drive.
  if (!SettingsShown()) return;
  Settings::Save();
  SettingsScreen->SetActive(false);
  if (PauseWindow && !ResultShown()) PauseWindow->SetActive(true);
}

bool GameUIManager::ResultShown() const {
  return (EndRouteWindow && EndRouteWindow->IsActiveSelf()) ||
         (FailRouteWindow && FailRouteWindow->IsActiveSelf());
}

void GameUIManager::ChangeBlurState(bool isEnabled) {
  if (!BlurBackground) return;
  // The tween's lambdas hold this raw pointer, which is why the tween is linked to the group's
  // alive token below.
  engine::CanvasGroup* blur = BlurBackground.Get();
  blur->GetGameObject().SetActive(isEnabled);
  blur->SetInteractable(isEnabled);
  blur->SetBlocksRaycasts(isEnabled);
  // Ending the fade still under way keeps quick toggling from leaving two tweens that write
  // opposing alphas.
  _blurFade.Kill();
  // The pause stops scaled time, so the fade runs on unscaled time or it would never move.
  _blurFade = GetWorld()
                  .GetService<engine::TweenManager>()
                  .To<float>([blur] { return blur->GetAlpha(); },
                             [blur](float alpha) { blur->SetAlpha(alpha); },
                             isEnabled ? 1.0f : 0.0f, BlurTransitionDuration)
                  .SetUpdate(true)
                  .SetLink(blur->AliveToken());
}

void GameUIManager::ChangeGameState() {
  // Returning before the journal note means that only a request that reaches PauseGame is
  // recorded. Resuming is noted as well, since it comes through here too.
  if (!GameManager::Instance) return;
  if (SettingsShown()) CloseSettings();  // resuming leaves the next pause on its own window
  GetGameObject().GetWorld().GetService<ControlJournal>().Note(ControlSource::Player,
                                                               ControlAction::Pause);
  GameManager::Instance->PauseGame();
}

// The menu must keep build index 0 in the scene list.
void GameUIManager::ReturnToMenu() { LoadingScreen::LoadScene(0); }

void GameUIManager::ReloadScene() {
  GetGameObject().GetWorld().GetService<engine::AssetDatabase>().UnloadUnusedAssets();
  LoadingScreen::LoadScene(GetGameObject().GetWorld().GetActiveScene().GetBuildIndex());
}

void GameUIManager::ShowFailRoute() {
  // CloseSettings has to come first: no result window is up yet, so it brings the pause panel
  // back, and the next line hides it again. In the other order the panel would stay up beside the
  // fail window.
  if (SettingsShown()) CloseSettings();
  if (PauseWindow) PauseWindow->SetActive(false);
  if (FailRouteWindow) FailRouteWindow->SetActive(true);
}

void GameUIManager::ShowEndRoute(std::int32_t addedMoney, std::int32_t passengersPercent) {
  if (PenaltiesText)
    PenaltiesText->SetText(
        engine::Format("{0}/{1}", PenaltySystem::Count(), PenaltySystem::PenaltiesLimit));
  if (PassengersText) PassengersText->SetText(engine::Format("{0}%", passengersPercent));
  const std::int32_t experience = EconomyManager::Experience();
  const std::int32_t levelExperience = EconomyManager::LevelExperience();
  // The casts keep the fraction: 250 of 1000 gives 0.25, where integer division would give 0.
  if (ExperienceSlider)
    ExperienceSlider->SetValue(static_cast<float>(experience) /
                               static_cast<float>(levelExperience));
  if (ExperienceText)
    ExperienceText->SetText(engine::Format("{0}/{1}", experience, levelExperience));
  if (LevelText) LevelText->SetText(std::to_string(EconomyManager::Level()));
  // Called after the direct writes above, so an assigned widget has the last word on level and
  // experience.
  if (_ExperienceController) {
    _ExperienceController->UpdateExperience();
    _ExperienceController->UpdateLevel();
  }
  if (MoneyText) MoneyText->SetText(std::to_string(addedMoney));
  // As in ShowFailRoute, the settings close before the pause panel is hidden. The end window is
  // activated last, when its texts are already filled in.
  if (SettingsShown()) CloseSettings();
  if (PauseWindow) PauseWindow->SetActive(false);
  if (EndRouteWindow) EndRouteWindow->SetActive(true);
}
