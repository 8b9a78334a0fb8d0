/*
 * Turns one ControlAction into a call on the train, its head wagon's cameras, the GameManager or
 * the Autopilot component. Outside ExitCab, a part that is not found leaves the action without
 * effect and Apply still returns true, so true does not prove that anything changed. `reason` is
 * written only when ExitCab is refused.
 */
#include "app/runner/PlayerActions.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/drive/Autopilot.h"
#include "game/drive/GameManager.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/world/PlayerCabButton.h"
#include "game/world/TrainCameraManager.h"

namespace Kovrail {

bool PlayerActions::Apply(PlayerTrain& train, ControlAction action, std::int32_t value,
                          std::string& reason) {
  HeadWagon* head = train.ActiveHeadWagon.Get();
  GameManager* manager = GameManager::Instance;
  switch (action) {
    case ControlAction::Controller:
      // MaxBackwardPosition is a magnitude, hence the minus sign: with 3 positions backward and 4
      // forward, a value of 9 sets 4 and -9 sets -3.
      if (auto* controller = train.TrainController.Get()) {
        // As the driving controls do: positions outside the controller's range are clamped.
        controller->SetPosition(std::clamp(value, -controller->MaxBackwardPosition(),
                                           controller->MaxForwardPosition()));
      }
      break;
    case ControlAction::Doors:
      train.ChangeDoorsState();
      break;
    case ControlAction::Announcer:
      train.PlayAnnouncer();
      break;
    case ControlAction::Horn:
      // Any nonzero value turns the horn on, whereas the doors, announcer and light actions ignore
      // `value`.
      train.SetHorn(value != 0);
      break;
    case ControlAction::CabLight:
      train.EnableCabineLight();
      break;
    case ControlAction::HeadLight:
      train.EnableHeadLight();
      break;
    case ControlAction::PultLight:
      train.EnablePultLight();
      break;
    case ControlAction::Camera:
      if (auto* cameras = head ? head->GetGameObject().GetComponent<TrainCameraManager>() : nullptr)
        cameras->ChangeCamera();
      break;
    case ControlAction::ExitCab:
      // The exit button only works where the train allows leaving the cab.
      if (!manager || !train.CanExit()) {
        reason = "the driver cannot leave the cab here";
        return false;
      }
      manager->SpawnPlayer();
      break;
    case ControlAction::EnterCab:
      // As the walking driver's cab button does: back into the cab, and the figure is gone.
      if (auto* button = train.GetGameObject().GetWorld().FindObjectOfType<PlayerCabButton>())
        button->HandlePress();
      else if (manager)
        manager->DestroyPlayer();
      break;
    case ControlAction::Autopilot: {
      // The component is added on the first request to enable and reused afterwards, so repeated
      // requests do not stack autopilots. Disabling a train that has none adds nothing.
      auto* autopilot = train.GetGameObject().GetComponent<Autopilot>();
      if (!autopilot && value != 0) autopilot = train.GetGameObject().AddComponent<Autopilot>();
      if (autopilot) autopilot->SetEnabled(value != 0);
      break;
    }
    case ControlAction::Pause:
      if (manager) manager->PauseGame();
      break;
  }
  return true;
}

}  // namespace Kovrail
