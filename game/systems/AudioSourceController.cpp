/*
 * Saves sound work by disabling an audio source that the listener is too far away to hear. Awake
 * caches the source, its transform and its range, then starts a routine that calls UpdateSources
 * and waits between checks. Only the source is switched, not its object.
 */
#include "game/systems/AudioSourceController.h"

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Utility::AudioSourceController,
                      "Kovrail.Utility.AudioSourceController", void)

namespace Kovrail::Utility {

void AudioSourceController::Reflect(engine::TypeBuilder<AudioSourceController>&) {}

void AudioSourceController::Awake() {
  _source = GetGameObject().GetComponent<engine::AudioSource>();
  engine::AudioSource* source = _source.Get();
  if (!source || source->GetSpatialBlend() <= 0.0f) {
    GetGameObject().GetWorld().Destroy(this);
    return;
  }
  _cachedTransform = &GetTransform();
  const float maxDistance = source->GetMaxDistance();
  // Read once, so a later change to the source's maximum distance is not noticed here.
  _sqrSourceMaxDistance = maxDistance * maxDistance;
  StartRoutine(CheckDistance());
}

engine::Routine AudioSourceController::CheckDistance() {
  for (;;) {
    UpdateSources();
    co_await engine::WaitForSeconds{kCheckSeconds};
  }
}

void AudioSourceController::UpdateSources() {
  engine::AudioListener* listener = _listener.Get();
  // The cached listener is looked up again only when it is gone or inactive, and its transform is
  // replaced with it so the two stay a pair.
  if (!listener || !listener->IsActiveAndEnabled()) {
    listener = GetGameObject().GetWorld().GetService<engine::AudioSystem>().GetActiveListener();
    _listener = listener;
    _listenerTransform = listener ? &listener->GetTransform() : nullptr;
  }
  engine::AudioSource* source = _source.Get();
  const engine::Transform* ears = _listenerTransform.Get();
  const engine::Transform* self = _cachedTransform.Get();
  if (!listener || !source || !ears || !self) return;
  const glm::vec3 offset = ears->GetPosition() - self->GetPosition();
  const float squaredDistance = glm::dot(offset, offset);
  // Comparing squares avoids a square root: with a range of 50 m the limit is 2500, and an offset
  // of (30, 0, 45) gives 2925, so the source goes off. Exactly at the limit nothing changes.
  if (source->IsEnabled() && squaredDistance > _sqrSourceMaxDistance)
    source->SetEnabled(false);
  else if (!source->IsEnabled() && squaredDistance < _sqrSourceMaxDistance)
    source->SetEnabled(true);
}

}  // namespace Kovrail::Utility
