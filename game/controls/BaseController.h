#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "game/core/ControlJournal.h"
#include "game/core/GameTypes.h"

namespace engine {
class AudioSource;
class Button;
}  // namespace engine

class HornButton;

namespace Kovrail {
class BaseTrain;
class UIControllerConfiguration;
namespace Systems {
class ITrainController;
}
}  // namespace Kovrail

namespace Kovrail::Interface {

// A driving-controls layout: the function buttons every layout shares (doors, horn,
// lights, announcer, camera, leaving the cab) and the way to the train's controller that
// each kind of layout adds. Keys bound to the controls' names click the same buttons.
class BaseController : public engine::Behaviour {
  KOVRAIL_TYPE(BaseController)

  engine::Ref<engine::Button> DoorsButton;
  engine::Ref<::HornButton> HornButton;
  engine::Ref<engine::Button> CabLightButton;
  engine::Ref<engine::Button> LightButton;
  engine::Ref<engine::Button> PultLightButton;
  engine::Ref<engine::Button> InteriorCameraButton;
  engine::Ref<engine::Button> ExitTrainButton;
  engine::Ref<engine::AudioSource> ButtonClickSound;
  engine::Ref<engine::Button> AnnouncerButton;
  // Colour of a button's first child graphic while its function is on.
  engine::Color PressedButtonColor{1.0f, 0.75f, 0.2f, 1.0f};
  std::vector<engine::AssetRef<UIControllerConfiguration>> _configs;
  engine::Ref<BaseTrain> _Train;
  engine::Ref<Systems::ITrainController> TrainController;

  virtual void Init(BaseTrain* train);
  // Adopts the settings for the driven train's model; the base has none to adopt.
  virtual void LoadConfig(const UIControllerConfiguration& configuration);

  void Update() override;
  void OnDestroy() override;

 protected:
  BaseController() = default;

  // Steps the controller from a key bound to ControllerUp / ControllerDown.
  virtual void OnControllerKeys() {}
  // Colours the first child graphic of a button: pressed or white.
  static void Colorize(engine::Button* button, bool pressed, const engine::Color& pressedColor);
  void PlayClick();
  // Tells the drive's control journal what the player did (the drive recorder keeps it).
  void NoteAction(ControlAction action, int value = 0);

 private:
  void WireButtons();
  void TrainOnDoorsStateChanged(DoorState newState);
  void OnExitTrain();
  void OnInteriorCamera();

  engine::Subscription _doorsSubscription;
  engine::SubscriptionGroup _buttonSubscriptions;
};

}  // namespace Kovrail::Interface
