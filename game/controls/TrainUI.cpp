/*
 * Connects the player's train and the settings to the on-screen display. Start looks up the drive
 * and train, builds the chosen controls layout and subscribes to penalties and settings changes.
 * Each frame Update refreshes the readouts and then handles the cab, show-controls and
 * pointer-capture keys. A settings change replaces the whole layout, so code that uses Controller
 * reads it afresh and copes with null.
 */
#include "game/controls/TrainUI.h"

#include <cmath>

#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/MathUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controls/BaseController.h"
#include "game/controls/ControlInput.h"
#include "game/controls/IControllerGUI.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/core/ITrainARS.h"
#include "game/frontend/BlinkingGraphic.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/rules/Messager.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/BaseTrain.h"
#include "game/world/PlayerCabButton.h"

KOVRAIL_REGISTER_TYPE(TrainUI, "TrainUI", void)
KOVRAIL_REGISTER_TYPE(TrainUI::ALSGraphic, "TrainUI.ALSGraphic", void)

using namespace Kovrail;

void TrainUI::ALSGraphic::Reflect(engine::TypeBuilder<ALSGraphic>& type) {
  type.Field("Code", &ALSGraphic::Code)
      .Field("Object", &ALSGraphic::Object)
      .Field("ActiveColor", &ALSGraphic::ActiveColor);
}

void TrainUI::Reflect(engine::TypeBuilder<TrainUI>& type) {
  type.Field("Controllers", &TrainUI::Controllers)
      .Field("RealSpeedText", &TrainUI::RealSpeedText)
      .Field("PassengersCountText", &TrainUI::PassengersCountText)
      .Field("PenaltiesText", &TrainUI::PenaltiesText)
      .Field("PenaltyTextBlinker", &TrainUI::PenaltyTextBlinker)
      .Field("ALSSignals", &TrainUI::ALSSignals)
      .Field("ALSDisabledColor", &TrainUI::ALSDisabledColor)
      .Field("ARSOverspeedingColor", &TrainUI::ARSOverspeedingColor)
      .Field("_Messager", &TrainUI::_Messager)
      .Field("IsEnabled", &TrainUI::IsEnabled);
}

void TrainUI::Start() {
  _drive = &GetGameObject().GetWorld().GetService<ActiveDrive>();
  IDrive* drive = _drive->Get();
  if (drive) Train = drive->GetPlayerTrain();
  // Train and _ars are resolved once, here, and before CreateController, which passes the train to
  // the new layout's Init.
  if (Train) _ars = Train->GetGameObject().GetComponent<Systems::ITrainARS>();
  // The normal colour has to be read before the first UpdateDisplay, which may already tint the
  // text for overspeeding.
  if (RealSpeedText) ARSNormalColor = RealSpeedText->GetColor();
  CreateController();
  if (drive) drive->SetTrainUI(*this);
  _penaltyAdded =
      PenaltySystem::OnPenaltyAdded.Subscribe([this](std::int32_t count) { AddPenalty(count); });
  _settingsChanged = Settings::SettingsChanged.Subscribe([this] { ChangeController(); });
}

// Builds the first template whose type matches the setting. If none matches, Controller keeps the
// value it had, which is why ChangeController clears it first.
void TrainUI::CreateController() {
  const Interface::ControllerType wanted = Settings::SelectedControllerType();
  for (const auto& templateRef : Controllers) {
    engine::GameObject* layoutTemplate = templateRef.Get();
    if (!layoutTemplate) continue;
    auto* gui = layoutTemplate->GetComponent<Interface::IControllerGUI>();
    if (!gui || gui->ControllerType() != wanted) continue;

    engine::GameObject* layout = engine::Instantiate(
        *layoutTemplate, glm::vec3(0.0f), engine::MathUtils::Identity(), &GetGameObject());
    Controller = layout;
    if (auto* controller = layout->GetComponent<Interface::BaseController>())
      controller->Init(Train.Get());
    auto* from = layoutTemplate->GetComponent<engine::RectTransform>();
    auto* to = layout->GetComponent<engine::RectTransform>();
    // The copy is created at the origin, so it takes its place on the screen from the template.
    if (from && to) to->SetAnchoredPosition(from->GetAnchoredPosition());
    // This also overwrites _controllerEnabled with IsEnabled, so a rebuild forgets an earlier
    // ChangeControllerState(false) while IsEnabled is true.
    ChangeControllerState(IsEnabled);
    ApplyOnScreenVisibility();
    return;
  }
}

void TrainUI::ChangeController() {
  if (engine::GameObject* old = Controller.Get()) {
    // Destruction waits for the end of the frame; until then the old layout must not act.
    old->SetActive(false);
    GetGameObject().GetWorld().Destroy(old);
  }
  Controller = nullptr;
  CreateController();
}

void TrainUI::ChangeControllerState(bool isEnabled) {
  _controllerEnabled = isEnabled;
  // The request is remembered even when IsEnabled blocks it. Changing IsEnabled alone does not
  // touch the layout; this method has to run again to apply it.
  if (Controller) Controller->SetActive(isEnabled && IsEnabled);
}

void TrainUI::AddPenalty(std::int32_t newCount) {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  if (!PenaltiesText || !localization) return;
  PenaltiesText->SetText(engine::Format("{0}/{1}", newCount, PenaltySystem::PenaltiesLimit));
  // The event carries just the count, so the message names the right penalty only if the penalty
  // system records it before raising the event.
  const PenaltyType last = PenaltySystem::LastPenalty();
  const auto cost = PenaltySystem::PenaltiesCost.find(last);
  // A penalty with a cost of 50 ends in ": -50 XP"; one without an entry in the table shows 0.
  const std::string message =
      localization->GetString(engine::Format("#Penalty.{0:G}", last)) +
      engine::Format(": -{0} XP", cost != PenaltySystem::PenaltiesCost.end() ? cost->second : 0);
  if (_Messager) _Messager->AppendMessage(message);
  if (PenaltyTextBlinker) PenaltyTextBlinker->StartBlink();
}

void TrainUI::Update() {
  UpdateDisplay();
  HandleCabKey();
  HandleShowControlsKey();
  HandlePointerCapture();
}

// The key toggles first and the release comes after it, so a pause wins: with both keys pressed in
// one frame, a free pointer goes to captured and back to free.
void TrainUI::HandlePointerCapture() {
  const bool paused = _drive && _drive->Get() && _drive->Get()->IsGamePaused();
  bool captured = engine::Input::IsPointerCaptured();
  if (Interface::ControlInput::Down(Interface::ControlInput::CaptureLook) && !paused)
    captured = !captured;
  if (paused || Interface::ControlInput::Down(Interface::ControlInput::Pause)) captured = false;
  engine::Input::SetPointerCaptured(captured);
}

void TrainUI::HandleShowControlsKey() {
  if (!Interface::ControlInput::Down(Interface::ControlInput::ShowControls)) return;
  // A rebuilt layout shows at once, which a window must not see behind it.
  if (IDrive* drive = _drive ? _drive->Get() : nullptr; drive && drive->IsGamePaused()) return;
  // The settings change rebuilds the layout, which then takes the new visibility.
  Settings::SetShowOnScreenControls(!Settings::ShowOnScreenControls());
}

void TrainUI::ApplyOnScreenVisibility() {
  engine::GameObject* layout = Controller.Get();
  if (!layout) return;
  const bool show = Settings::ShowOnScreenControls();
  auto* group = layout->GetComponent<engine::CanvasGroup>();
  // A layout without a group is already visible, so one is added only to hide it. Once added it
  // stays, and showing the layout again has to restore all three properties.
  if (!group && show) return;
  if (!group) group = layout->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(show ? 1.0f : 0.0f);
  group->SetInteractable(show);
  group->SetBlocksRaycasts(show);
}

void TrainUI::UpdateDisplay() {
  BaseTrain* train = Train.Get();
  if (!train) return;
  if (PassengersCountText) {
    const std::int32_t passengers = train->TotalPassengers;
    PassengersCountText->SetText(
        _passengersText.For(passengers, [passengers] { return std::to_string(passengers); }));
  }
  Systems::ITrainARS* ars = _ars.Get();
  if (RealSpeedText) {
    RealSpeedText->SetText(_speedText.For(train->Speed));
    RealSpeedText->SetColor(ars && ars->IsOverspeeding() ? ARSOverspeedingColor : ARSNormalColor);
  }
  // A train without an ITrainARS shows its speed in the normal colour and has no code for the
  // lamps.
  const Signalling::ALSCode code = ars ? ars->CurrentCode() : Signalling::ALSCode::None;
  for (const ALSGraphic& lamp : ALSSignals) {
    engine::Graphic* graphic = lamp.Object.Get();
    if (!graphic) continue;
    // Lamps are tested one by one, so several can be lit together: a code with bits 1 and 2 lights
    // a lamp for either bit, while a lamp for bit 4 gets the disabled colour.
    graphic->SetColor(Signalling::HasFlag(code, lamp.Code) ? lamp.ActiveColor : ALSDisabledColor);
  }
}

// The leave/enter key is handled here rather than by the layout, which is hidden while the
// player walks: in the cab it clicks the layout's exit button, outside the walking driver's
// cab button. One place, so a single press never both enters and leaves.
void TrainUI::HandleCabKey() {
  if (!Interface::ControlInput::Down(Interface::ControlInput::ExitTrain)) return;
  if (IDrive* drive = _drive ? _drive->Get() : nullptr; drive && drive->IsGamePaused()) return;
  if (IsEnabled) {
    auto* layout = Controller ? Controller->GetComponent<Interface::BaseController>() : nullptr;
    if (layout && layout->ExitTrainButton) layout->ExitTrainButton->Press();
    // Returning even when the layout has no exit button keeps a press in the cab from reaching the
    // search for cab buttons below.
    return;
  }
  // The first cab with a button takes the press, and the search ends there.
  for (PlayerCabButton* cab : GetGameObject().GetWorld().FindObjectsOfType<PlayerCabButton>()) {
    if (cab->PressButton) {
      cab->PressButton->Press();
      return;
    }
  }
}

void TrainUI::OnDestroy() {
  // Both handlers capture this, so they are removed before the object goes away.
  _settingsChanged.Remove();
  _penaltyAdded.Remove();
  // The input system is looked up and checked for null, as the world may have none by now;
  // otherwise the pointer would stay captured after the drive.
  if (auto* input = GetGameObject().GetWorld().FindService<engine::InputSystem>())
    input->SetPointerCaptured(false);
}
