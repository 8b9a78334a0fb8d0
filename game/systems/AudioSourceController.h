#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {
class AudioListener;
class AudioSource;
}  // namespace engine

namespace Kovrail::Utility {

// Switches its object's 3D sound source off while the listener is beyond the source's
// maximum distance, and on again when it comes back, checking once a second.
class AudioSourceController : public engine::Behaviour {
  KOVRAIL_TYPE(AudioSourceController)

  static constexpr double kCheckSeconds = 1.0;

  engine::Ref<engine::AudioListener> _listener;
  engine::Ref<engine::AudioSource> _source;
  engine::Ref<engine::Transform> _cachedTransform;
  engine::Ref<engine::Transform> _listenerTransform;
  float _sqrSourceMaxDistance = 0.0f;  // m²

  // A plain 2D source is never far away: the controller then removes itself.
  void Awake() override;
  void UpdateSources();

 private:
  engine::Routine CheckDistance();
};

}  // namespace Kovrail::Utility
