#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Kovrail {

// Footstep sounds of the walking driver: one random clip each time the figure has moved far
// enough from the last step.
class PlayerFootsteps : public engine::Behaviour {
  KOVRAIL_TYPE(PlayerFootsteps)

  std::vector<engine::AssetRef<engine::AudioClip>> _footStepsSounds;
  engine::Ref<engine::AudioSource> _audioSource;
  // Compared with the squared distance walked, so 3 sounds a step about every 1.73 m.
  float _stepLength = 3.0f;

  void Update() override;

 private:
  glm::vec3 _lastStepPosition{0.0f};
};

}  // namespace Kovrail
