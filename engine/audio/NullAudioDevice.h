#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Plays nothing, but keeps time like a sound card: each Update moves every playing voice on
// by the frame's real length times its pitch, ending or looping it at the end of its clip.
// Headless runs and tests use it; its voices can be inspected (all of them at the origin: it
// places nothing).
class NullAudioDevice : public AudioDevice {
 public:
  struct Voice {
    bool inUse = false;
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    VoiceState state = VoiceState::Stopped;
    double position = 0.0;  // seconds of the clip
  };

  // Room for the voices of a whole line's trains: a headless drive makes them as sounds first
  // start, which must not allocate once the drive runs.
  NullAudioDevice() {
    m_voices.reserve(kReservedVoices);
    m_free.reserve(kReservedVoices);
  }

  std::string_view Name() const override { return "null"; }

  VoiceHandle CreateVoice() override;
  void DestroyVoice(VoiceHandle voice) override;
  void SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) override;
  void Configure(VoiceHandle voice, const VoiceSettings& settings) override;
  bool PlacesVoices() const override { return false; }
  void Play(VoiceHandle voice) override;
  void Pause(VoiceHandle voice) override;
  void Stop(VoiceHandle voice) override;
  void SetPosition(VoiceHandle voice, double seconds) override;
  double GetPosition(VoiceHandle voice) const override;
  VoiceState GetState(VoiceHandle voice) const override;
  void SetListener(const ListenerSettings& listener) override { m_listener = listener; }
  void Update(float unscaledDeltaTime) override;

  // Inspection
  const Voice* Find(VoiceHandle voice) const;
  std::size_t VoiceCount() const;
  std::size_t PlayingVoiceCount() const;
  const ListenerSettings& Listener() const { return m_listener; }
  // Every voice slot, in use or not: handle n is Voices()[n - 1].
  const std::vector<Voice>& Voices() const { return m_voices; }

 private:
  static constexpr std::size_t kReservedVoices = 512;

  Voice* Get(VoiceHandle voice);

  std::vector<Voice> m_voices;  // handle n is m_voices[n - 1]
  std::vector<VoiceHandle> m_free;
  ListenerSettings m_listener;
};

}  // namespace engine
