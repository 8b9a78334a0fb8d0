/*
 * Ties a listener component to its world's AudioSystem, which lists it while it is enabled. The
 * class-level pause and volume calls go to the current world's system, so that state belongs to
 * the system and not to a listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(engine::AudioListener, "Engine.AudioListener", void)

namespace engine {

void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}

void AudioListener::SetPaused(bool paused) { AudioSystem::Current().SetPaused(paused); }

bool AudioListener::IsPaused() { return AudioSystem::Current().IsPaused(); }

void AudioListener::SetVolume(float volume) { AudioSystem::Current().SetMasterVolume(volume); }

float AudioListener::GetVolume() { return AudioSystem::Current().GetMasterVolume(); }

void AudioListener::OnEnable() {
  GetGameObject().GetWorld().GetService<AudioSystem>().Register(*this);
}

void AudioListener::OnDisable() {
  // The lookup can give null; then there is no list to leave.
  if (auto* system = GetGameObject().GetWorld().FindService<AudioSystem>())
    system->Unregister(*this);
}

}  // namespace engine
