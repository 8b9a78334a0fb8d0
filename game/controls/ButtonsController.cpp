/*
 * Drives the train's controller one position at a time from a gas and a brake button. A click or
 * bound key leads to ChangePosition, which limits the new position, notes it, hands it to the
 * controller and briefly fades in a panel showing it. The base Init must run first, since it finds
 * the controller and calls LoadConfig.
 */
#include "game/controls/ButtonsController.h"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/controls/ControlInput.h"
#include "game/controls/ControllerButton.h"
#include "game/controls/ControllerPositionText.h"
#include "game/controls/UIControllerConfiguration.h"
#include "game/core/ITrainController.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::ButtonsController, "Kovrail.Interface.ButtonsController",
                      Kovrail::Interface::BaseController)

namespace Kovrail::Interface {

void ButtonsController::Reflect(engine::TypeBuilder<ButtonsController>& type) {
  type.Field("BrakeButton", &ButtonsController::BrakeButton)
      .Field("GasButton", &ButtonsController::GasButton)
      .Field("CurrentPositionCanvas", &ButtonsController::CurrentPositionCanvas)
      .Field("AlphaChangeDuration", &ButtonsController::AlphaChangeDuration)
      .Field("StayDuration", &ButtonsController::StayDuration)
      .Field("multiplier", &ButtonsController::multiplier);
}

void ButtonsController::Init(BaseTrain* train) {
  BaseController::Init(train);
  if (BrakeButton) _brakeClick = BrakeButton->onClick.Subscribe([this] { ChangePosition(false); });
  if (GasButton) _gasClick = GasButton->onClick.Subscribe([this] { ChangePosition(true); });
  if (CurrentPositionCanvas)
    CurrentPositionText =
        CurrentPositionCanvas->GetGameObject().GetComponentInChildren<engine::Text>(true);
}

// Called from within the base Init when a configuration matches the train's type, so it runs
// before the click handlers are subscribed. Both buttons get the same press mode.
void ButtonsController::LoadConfig(const UIControllerConfiguration& configuration) {
  if (BrakeButton) BrakeButton->pressMode = configuration.positionChangeMode;
  if (GasButton) GasButton->pressMode = configuration.positionChangeMode;
  multiplier = configuration.multiplier;
}

void ButtonsController::ChangePosition(bool forward) {
  Systems::ITrainController* controller = TrainController.Get();
  if (!controller) return;
  // MaxBackwardPosition is a positive count, so it is negated for the lower limit. With both
  // limits at 1, a gas step from 1 gives 2 and is cut back to 1; the step is still noted and the
  // panel still shown.
  const int position =
      std::clamp(controller->Position() + (forward ? 1 : -1), -controller->MaxBackwardPosition(),
                 controller->MaxForwardPosition());
  NoteAction(ControlAction::Controller, position);
  controller->SetPosition(position);
  ShowPositionText();
}

void ButtonsController::ShowPositionText() {
  Systems::ITrainController* controller = TrainController.Get();
  // Read back from the controller, so the panel shows the position it really holds, or 0 without a
  // controller.
  const int position = controller ? controller->Position() : 0;
  if (CurrentPositionText)
    CurrentPositionText->SetText(ControllerPositionText(position, multiplier));

  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  // Ends the sequence of an earlier step; otherwise two would set the panel's alpha at once and
  // the older could fade it out too early.
  tweens.Kill(PositionPanelTweenId);
  engine::CanvasGroup* panel = CurrentPositionCanvas.Get();
  if (!panel) return;
  auto fade = [&tweens, panel](float alpha, float seconds) {
    return tweens.To<float>([panel] { return panel->GetAlpha(); },
                            [panel](float value) { panel->SetAlpha(value); }, alpha, seconds);
  };
  // The panel shows for two fades plus the stay: with 0.2 s fades and a 1 s stay, 1.4 s in all.
  // The fades hold a raw panel pointer, hence the link to the panel's lifetime.
  tweens.CreateSequence()
      .Append(fade(1.0f, AlphaChangeDuration))
      .AppendInterval(StayDuration)
      .Append(fade(0.0f, AlphaChangeDuration))
      .SetId(PositionPanelTweenId)
      .SetLink(panel->AliveToken());
}

void ButtonsController::OnControllerKeys() {
  // The keys act as the step buttons do, in the buttons' own mode (tap or hold).
  const std::pair<std::string_view, ControllerButton*> keyed[] = {
      {ControlInput::ControllerUp, GasButton.Get()},
      {ControlInput::ControllerDown, BrakeButton.Get()},
  };
  for (const auto& [name, button] : keyed) {
    if (!button) continue;
    // Down goes before Click, the order of a real press, and the key's release sends Up so that a
    // held button does not stay down.
    if (ControlInput::Down(name)) {
      button->Down();
      button->Click();
    }
    if (ControlInput::Up(name)) button->Up();
  }
}

}  // namespace Kovrail::Interface
