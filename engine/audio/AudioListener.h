#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

// The ears of the scene, usually on the main camera: 3D sounds are heard from its position
// and orientation. One should be enabled at a time. The pause and the master volume are
// class-level; they act on the current world's sound.
class AudioListener : public Behaviour {
  KOVRAIL_TYPE(AudioListener)

  // Paused, every sound stands still where it is (except sources that ignore the pause).
  static void SetPaused(bool paused);
  static bool IsPaused();
  // Master volume in [0, 1].
  static void SetVolume(float volume);
  static float GetVolume();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
