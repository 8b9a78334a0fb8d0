/*
 * Plays a random clip whenever the figure is far enough, in a straight line, from the place where
 * the last step was counted.
 */
#include "game/world/PlayerFootsteps.h"

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PlayerFootsteps, "Kovrail.PlayerFootsteps", void)

namespace Kovrail {

void PlayerFootsteps::Reflect(engine::TypeBuilder<PlayerFootsteps>& type) {
  type.Field("_footStepsSounds", &PlayerFootsteps::_footStepsSounds)
      .Field("_audioSource", &PlayerFootsteps::_audioSource)
      .Field("_stepLength", &PlayerFootsteps::_stepLength);
}

void PlayerFootsteps::Update() {
  const glm::vec3 position = GetTransform().GetPosition();
  const glm::vec3 walked = position - _lastStepPosition;
  // At 3, a move of 1.7 m gives 2.89 and stays silent, while 1.8 m gives 3.24 and counts.
  if (glm::dot(walked, walked) < _stepLength) return;
  // Stored before the checks below, so a step is used up even without a source or clips.
  _lastStepPosition = position;
  engine::AudioSource* source = _audioSource.Get();
  if (!source || _footStepsSounds.empty()) return;
  const int index = engine::Random::Range(0, static_cast<int>(_footStepsSounds.size()));
  source->PlayOneShot(_footStepsSounds[static_cast<std::size_t>(index)]);
}

}  // namespace Kovrail
