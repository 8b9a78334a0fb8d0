/*
 * Turns one input value into volume and pitch for a row of audio sources. On each call Calculate
 * asks Mix for every enabled source's wanted levels, eases the volume toward them and lets Apply
 * start or stop the source. The sources themselves hold the eased volume between calls, so there
 * is no other mixing state.
 */
#include "game/systems/CrossFadedSound.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::CrossFadedSound, "Kovrail.Systems.CrossFadedSound", void)
KOVRAIL_REGISTER_TYPE(Kovrail::Systems::CrossFadedSound::SoundPart,
                      "Kovrail.Systems.CrossFadedSound.SoundPart", void)

namespace Kovrail::Systems {

void CrossFadedSound::SoundPart::Reflect(engine::TypeBuilder<SoundPart>& type) {
  type.Field("Source", &SoundPart::Source)
      .Field("StartValue", &SoundPart::StartValue)
      .Field("EndValue", &SoundPart::EndValue)
      .Field("StartPitch", &SoundPart::StartPitch)
      .Field("EndPitch", &SoundPart::EndPitch)
      .Field("StartVolume", &SoundPart::StartVolume)
      .Field("EndVolume", &SoundPart::EndVolume);
}

void CrossFadedSound::Reflect(engine::TypeBuilder<CrossFadedSound>& type) {
  type.Field("Sounds", &CrossFadedSound::Sounds);
}

bool CrossFadedSound::Mix(std::size_t i, float value, float& volume, float& pitch) const {
  const std::size_t last = Sounds.size() - 1;
  const SoundPart& part = Sounds[i];
  // The first and last parts have no neighbour on one side and fall back on their own limits,
  // which switches that side's overlap off.
  const float prevEnd = Sounds[i == 0 ? 0 : i - 1].EndValue;
  const float nextStart = Sounds[std::min(i + 1, last)].StartValue;
  if (value < std::min(part.StartValue, prevEnd) || value > std::max(part.EndValue, nextStart))
    return false;

  // Position within the band: at 30 in a band from 20 to 40, f is 0.5, and a pitch from 0.8 to 1.2
  // gives 1.0.
  const float f = (value - part.StartValue) / (part.EndValue - part.StartValue);
  pitch = part.StartPitch + (part.EndPitch - part.StartPitch) * f;
  volume = part.StartVolume + (part.EndVolume - part.StartVolume) * f;
  // With bands 0 to 20 and 15 to 40 and all volumes 1, a value of 18 gives the upper band 3/5 =
  // 0.6 and the lower one 1 - 3/5 = 0.4.
  if (i > 0 && part.StartValue < prevEnd && value < prevEnd)
    volume = part.StartVolume *
             std::clamp((value - part.StartValue) / (prevEnd - part.StartValue), 0.0f, 1.0f);
  // The fade-out toward the next band wins where both overlaps apply.
  if (i < last && part.EndValue > nextStart && value > nextStart)
    volume = part.EndVolume *
             (1.0f - std::clamp((value - nextStart) / (part.EndValue - nextStart), 0.0f, 1.0f));
  return true;
}

void CrossFadedSound::Calculate(float value, bool _enabled, float) {
  const float frameTime = engine::Time::DeltaTime();
  for (std::size_t i = 0; i < Sounds.size(); ++i) {
    engine::AudioSource* source = Sounds[i].Source.Get();
    if (!source || !source->IsEnabled()) continue;
    float volume = 0.0f;
    float pitch = 0.0f;
    if (!Mix(i, value, volume, pitch)) {
      // Outside its range a part is silenced at once, without easing, and later fades in from
      // zero.
      Apply(*source, 0.0f, 0.0f);
      continue;
    }
    // Only the volume heads for zero when disabled; the pitch still follows the value during the
    // fade.
    const float target = _enabled ? volume : 0.0f;
    const float current = source->GetVolume();
    Apply(*source, current + (target - current) * frameTime, pitch);
  }
}

void CrossFadedSound::Apply(engine::AudioSource& source, float volume, float pitch) {
  source.SetVolume(volume);
  source.SetPitch(pitch);
  // Decided on the computed volume: the source itself keeps only what a sound card takes.
  const bool audible = volume > kMinAudibleVolume && volume < kMaxVolume;
  // Acts only when playing and audible disagree, so a running loop is left alone.
  if (source.IsPlaying() && !audible)
    source.Stop();
  else if (!source.IsPlaying() && audible)
    source.Play();
}

}  // namespace Kovrail::Systems
