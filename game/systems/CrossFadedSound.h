#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace Kovrail::Systems {

// A speed-dependent layer of the train's sound: looping clips, one per speed band (ordered
// by rising band), whose pitch and volume follow the speed and which cross-fade where
// neighbouring bands overlap.
struct CrossFadedSound : engine::Reflected {
  KOVRAIL_TYPE(CrossFadedSound)

  // A source outside this volume range (exclusive) is stopped; inside it is played.
  static constexpr float kMinAudibleVolume = 0.001f;
  static constexpr float kMaxVolume = 2.0f;

  struct SoundPart : engine::Reflected {
    KOVRAIL_TYPE(SoundPart)
    engine::Ref<engine::AudioSource> Source;  // looping clip of this band
    float StartValue = 0.0f;                  // speeds where the band begins and ends, km/h
    float EndValue = 0.0f;
    float StartPitch = 1.0f;
    float EndPitch = 1.0f;
    float StartVolume = 1.0f;
    float EndVolume = 1.0f;
  };

  std::vector<SoundPart> Sounds;

  // Mixes the bank for `value` (the speed). `_enabled` false fades the whole bank out; the
  // volume moves toward its target by the frame-time fraction of the gap every frame.
  // `smooth` is accepted for the callers' sake and has no effect.
  void Calculate(float value, bool _enabled, float smooth = 1.0f);

 private:
  // The part's volume and pitch before smoothing; false when `value` is outside its band
  // and the neighbours' overlaps.
  bool Mix(std::size_t index, float value, float& volume, float& pitch) const;
  static void Apply(engine::AudioSource& source, float volume, float pitch);
};

}  // namespace Kovrail::Systems
