#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

class Platform;

// Platform-edge doors: two leaves that slide apart after the train's doors open and back
// when they close, each time after a short random delay. Enabled only while their platform
// is populated; passengers board only once the leaves are fully open.
class StationDoors : public engine::Behaviour {
  KOVRAIL_TYPE(StationDoors)

  engine::Ref<engine::Transform> _leftDoor;
  engine::Ref<engine::Transform> _rightDoor;
  float _openDistance = 1.0f;       // metres each leaf slides
  glm::vec2 _waitTime{0.3f, 2.0f};  // (min, max) seconds before the leaves move
  float _openTime = 2.0f;           // seconds of one movement
  engine::Ref<engine::AudioSource> _doorsSource;
  // The closed leaves' places in their parents' frames, which move with the scene.
  glm::vec3 _leftDoorOriginalPosition{0.0f};
  glm::vec3 _rightDoorOriginalPosition{0.0f};
  bool _isOpened = false;
  engine::Ref<Platform> _stationPlatform;
  engine::Sequence _sequence;

  bool IsOpened() const { return _isOpened; }

  void OnTrainDoorsStateChanged(DoorState newState);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Subscription _trainDoorsSubscription;
};

}  // namespace Kovrail
