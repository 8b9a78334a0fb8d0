#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

// How a 3D sound fades with distance from the listener.
enum class AudioRolloffMode {
  Logarithmic = 0,  // full volume up to minDistance, then minDistance / distance until maxDistance
  Linear = 1,       // from full at minDistance down to silence at maxDistance
};

// A playback channel of an AudioDevice (an OpenAL source); 0 is no voice.
using VoiceHandle = std::uint32_t;

enum class VoiceState { Stopped, Playing, Paused };

// Everything a voice plays with besides its clip, set once per frame.
struct VoiceSettings {
  float gain = 1.0f;  // source volume, mute and one-shot scale; the master volume is the listener's
  float pitch = 1.0f;
  bool loop = false;
  float spatialBlend = 0.0f;  // 0 plain stereo, 1 fully positioned
  float minDistance = 1.0f;   // metres
  float maxDistance = 500.0f;
  AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
  glm::vec3 position{0.0f};
  int priority = 128;  // 0 most important, 256 least: who keeps a voice when they run out
};

struct ListenerSettings {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float gain = 1.0f;  // master volume
};

}  // namespace engine
