#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/ITrainController.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kovrail {

class HeadWagon;

// The controller lever in a cab: follows the train's controller position, in the active
// cab only. Sits on the head wagon or one of its children.
class Controller_Visual : public engine::Behaviour {
  KOVRAIL_TYPE(Controller_Visual)

  // The lever's scene node.
  engine::Ref<engine::Transform> _ControllerObject;
  // Plays the lever clicks.
  engine::Ref<engine::AudioSource> _ControllerSource;
  engine::Ref<Systems::ITrainController> _TrainController;
  engine::Ref<HeadWagon> _Wagon;

  // Finds the head wagon and its train's controller, or disables the lever.
  void Start() override;
  virtual void OnPositionChanged(int oldPosition, int newPosition) = 0;

  // Plays `sound` once on the lever's source, over any click still sounding.
  void PlaySound(const engine::AssetRef<engine::AudioClip>& sound);

 protected:
  // The lever moves only in the cab that is driven.
  bool InActiveCab() const;

 private:
  engine::Subscription m_positionSubscription;
};

}  // namespace Kovrail
