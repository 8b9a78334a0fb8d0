/*
 * Runs a parsed script against the live game, one step at a time. Update stamps the moment a step
 * becomes current, holds it until there is a train if it needs one, asks WaitOver whether its
 * condition holds, and then lets Act carry it out. Train actions go through PlayerActions and are
 * noted in the ControlJournal, while presses go to a named widget in the world. Progress is kept
 * in m_next, and a negative m_stepStarted marks a step that has not been stamped yet.
 */
#include "app/runner/DriveScriptPlayer.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/runner/PlayerActions.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/PointerEventData.h"
#include "game/core/ControlJournal.h"
#include "game/drive/GameManager.h"
#include "game/frontend/AnimatedButton.h"
#include "game/train/PlayerTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::DriveScriptPlayer, "Kovrail.DriveScriptPlayer", void)

namespace Kovrail {

using WaitKind = DriveScript::WaitKind;
using ActionKind = DriveScript::ActionKind;

void DriveScriptPlayer::Reflect(engine::TypeBuilder<DriveScriptPlayer>&) {}

void DriveScriptPlayer::Update() {
  // A drive started from the menu brings its own player's train.
  if (!Train && GameManager::Instance)
    Train = dynamic_cast<PlayerTrain*>(GameManager::Instance->PlayerTrain.Get());
  // Several steps may follow one another in a frame; the bound keeps a long list of
  // instant steps from ever looping without end.
  for (std::size_t guard = 0; guard <= Script.Steps.size() && !Finished(); ++guard) {
    const DriveScript::Step& step = Script.Steps[m_next];
    // Stamped once per step, even while there is no train, so a wait in seconds also runs during
    // that time: {"wait": {"seconds": 5}, "do": "doors"} acts at once if the train turns up after
    // 8 scaled seconds.
    if (m_stepStarted < 0.0) {
      m_stepStarted = engine::Time::Elapsed();
      m_stepStartedUnscaled = engine::Time::UnscaledElapsed();
    }
    // Has to come before WaitOver and Act, which both dereference Train.
    if (NeedsTrain(step) && !Train) return;
    if (!WaitOver(step)) return;
    Act(step);
    // Advanced after Act, whose warnings use m_next + 1 as the step number. An action that could
    // not be done is logged and passed over, not tried again.
    ++m_next;
    m_stepStarted = -1.0;
  }
}

// Names the waits and actions that do without a train, so a new kind counts as needing one until
// it is listed here. {"wait": {"shown": "X"}, "do": {"press": "X"}} needs none and can play in a
// menu.
bool DriveScriptPlayer::NeedsTrain(const DriveScript::Step& step) {
  const bool wait = step.wait != WaitKind::None && step.wait != WaitKind::Seconds &&
                    step.wait != WaitKind::UnscaledSeconds && step.wait != WaitKind::Shown;
  const bool action = step.action != ActionKind::None && step.action != ActionKind::Press;
  return wait || action;
}

// Tries four widget types in a fixed order and stops at the first match, so one press reaches one
// widget even when several share the name. With `press` false nothing is clicked, which is how a
// "shown" wait uses it.
bool DriveScriptPlayer::PressButton(const std::string& name, bool press) {
  for (engine::Button* button : GetGameObject().GetWorld().FindObjectsOfType<engine::Button>()) {
    // A button that cannot be used at the moment counts as not found, so a "shown" wait goes on
    // until it is interactable.
    if (button->GetGameObject().GetName() != name || !button->IsInteractable()) continue;
    if (press) button->Press();
    return true;
  }
  for (auto* button : GetGameObject().GetWorld().FindObjectsOfType<UI::AnimatedButton>()) {
    if (button->GetGameObject().GetName() != name) continue;
    engine::PointerEventData click;
    if (press) button->OnPointerClick(click);
    return true;
  }
  // A dropdown opens its list; an entry of an open list ("Item 1: ...") is chosen.
  return ClickNamed<engine::Dropdown>(name, press) || ClickNamed<engine::DropdownItem>(name, press);
}

template <class T>
bool DriveScriptPlayer::ClickNamed(const std::string& name, bool press) {
  for (T* widget : GetGameObject().GetWorld().FindObjectsOfType<T>()) {
    if (widget->GetGameObject().GetName() != name) continue;
    engine::PointerEventData click;
    if (press) widget->OnPointerClick(click);
    return true;
  }
  return false;
}

bool DriveScriptPlayer::WaitOver(const DriveScript::Step& step) {
  if (step.wait == WaitKind::None) return true;
  if (step.wait == WaitKind::Shown) return PressButton(step.shown, false);
  // The small tolerance absorbs rounding in the clock: 4.9999999 s counts as 5, where a strict
  // test would wait one frame more.
  if (step.wait == WaitKind::Seconds)
    return engine::Time::Elapsed() - m_stepStarted >= static_cast<double>(step.value) - 1e-6;
  if (step.wait == WaitKind::UnscaledSeconds)
    return engine::Time::UnscaledElapsed() - m_stepStartedUnscaled >=
           static_cast<double>(step.value) - 1e-6;
  // Update has already held back a step that needs a train, so Train is set for the kinds below.
  const PlayerTrain& train = *Train;
  switch (step.wait) {
    // Answered above; listed so that the switch names each kind and a compiler can point out a new
    // one.
    case WaitKind::None:
    case WaitKind::Seconds:
    case WaitKind::UnscaledSeconds:
    case WaitKind::Shown:
      return true;
    case WaitKind::SpeedAbove:
      return train.Speed > step.value;
    case WaitKind::SpeedBelow:
      return train.Speed < step.value;
    case WaitKind::Station:
      // Tests the present state, not a change: a train already at station 2 satisfies the wait at
      // once. In the same way "leftStation" holds wherever the number is 0, so it belongs after a
      // step that waited for a station.
      return train.StationId() == step.station;
    case WaitKind::LeftStation:
      return train.StationId() == 0;
    case WaitKind::Doors:
      if (step.doors == DoorState::Open) return train.DoorsState == DoorState::Open;
      // Closed means every wagon's doors have finished closing, not merely "not all open".
      return std::all_of(train.Wagons.begin(), train.Wagons.end(), [](const Wagon* wagon) {
        return wagon->DoorsState() == DoorState::Closed;
      });
  }
  return true;
}

void DriveScriptPlayer::Act(const DriveScript::Step& step) {
  if (step.action == ActionKind::Press) {
    if (!PressButton(step.target, true))
      engine::Log::Warning(
          fmt::format("script step {}: no button \"{}\" to press", m_next + 1, step.target));
    return;
  }
  // A step that only waits has no action and ends here, with nothing applied or noted.
  const std::optional<ControlAction> action = ControlActionOf(step.action);
  if (!action) return;
  // Actions without a value leave `flag` false and so carry 0; {"horn": true} carries 1.
  const std::int32_t value = step.action == ActionKind::Controller ? step.controller
                             : step.flag                           ? 1
                                                                   : 0;
  std::string reason;
  if (!PlayerActions::Apply(*Train, *action, value, reason)) {
    engine::Log::Warning(fmt::format("script step {}: {}", m_next + 1, reason));
    return;
  }
  auto& journal = GetGameObject().GetWorld().GetService<ControlJournal>();
  // Notes the position the controller has after the action, which need not be the number the
  // script asked for.
  if (*action == ControlAction::Controller && Train->TrainController)
    journal.Note(ControlSource::Script, *action, Train->TrainController->Position());
  else
    journal.Note(ControlSource::Script, *action, value);
}

std::optional<ControlAction> DriveScriptPlayer::ControlActionOf(ActionKind kind) {
  switch (kind) {
    case ActionKind::None:
    case ActionKind::Press:
      return std::nullopt;
    case ActionKind::Controller:
      return ControlAction::Controller;
    case ActionKind::Doors:
      return ControlAction::Doors;
    case ActionKind::Announcer:
      return ControlAction::Announcer;
    case ActionKind::Horn:
      return ControlAction::Horn;
    case ActionKind::CabLight:
      return ControlAction::CabLight;
    case ActionKind::HeadLight:
      return ControlAction::HeadLight;
    case ActionKind::PultLight:
      return ControlAction::PultLight;
    case ActionKind::Camera:
      return ControlAction::Camera;
    case ActionKind::ExitCab:
      return ControlAction::ExitCab;
    case ActionKind::EnterCab:
      return ControlAction::EnterCab;
    case ActionKind::Autopilot:
      return ControlAction::Autopilot;
  }
  return std::nullopt;
}

}  // namespace Kovrail
