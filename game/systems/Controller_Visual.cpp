/*
 * Connects a cab's controller lever to the train's controller and leaves the reaction to derived
 * classes. Start climbs from the lever to the head wagon, its train and that train's controller,
 * then subscribes, so a position change arrives in OnPositionChanged. Handlers there can use
 * InActiveCab and PlaySound.
 */
#include "game/systems/Controller_Visual.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Controller_Visual, "Kovrail.Controller_Visual", void)

namespace Kovrail {

void Controller_Visual::Reflect(engine::TypeBuilder<Controller_Visual>& type) {
  TransformRefField::Add(type, "_ControllerObject", &Controller_Visual::_ControllerObject);
  type.Field("_ControllerSource", &Controller_Visual::_ControllerSource);
}

void Controller_Visual::Start() {
  _Wagon = GetGameObject().GetComponentInParent<HeadWagon>();
  if (!_Wagon) {
    engine::Log::Error("Can't find wagon in parent, disabling...");
    SetEnabled(false);
    return;
  }
  BaseTrain* train = _Wagon->Train();
  // A wagon without a train takes the same way out as a train without a controller.
  _TrainController =
      train ? train->GetGameObject().GetComponent<Systems::ITrainController>() : nullptr;
  if (!_TrainController) {
    engine::Log::Error("Can't find controller, disabling...");
    SetEnabled(false);
    return;
  }
  // Start makes no call for the position already set: a derived class hears nothing before the
  // first change.
  m_positionSubscription = _TrainController->PositionChanged().Subscribe(
      [this](int oldPosition, int newPosition) { OnPositionChanged(oldPosition, newPosition); });
}

void Controller_Visual::PlaySound(const engine::AssetRef<engine::AudioClip>& sound) {
  engine::AudioSource* source = _ControllerSource.Get();
  if (!source) {
    engine::Log::Error("Controller Audio Source isn't defined!");
    return;
  }
  if (!sound) {
    engine::Log::Error("Controller clip is null!");
    return;
  }
  source->PlayOneShot(sound);
}

// False also when no wagon was found. The subscription does not check this, so handlers have to
// ask.
bool Controller_Visual::InActiveCab() const {
  const HeadWagon* wagon = _Wagon.Get();
  return wagon && wagon->IsEnabled();
}

}  // namespace Kovrail
