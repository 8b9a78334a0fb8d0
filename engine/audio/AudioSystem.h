#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Event.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class World;

// The sound of one world (world.GetService<AudioSystem>()): the enabled sources and
// listeners and the device they play on (NullAudioDevice until the desktop application
// installs another). Once per frame, after LateUpdate, it hands every voice its volume,
// pitch and position, lets the device advance with the frame's unscaled time, and ends the
// sources whose clips finished.
class AudioSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The sound of World::Current().
  static AudioSystem& Current();

  AudioDevice& GetDevice() { return *m_device; }
  // Moves every voice to another device; what played goes on from where it was.
  void SetDevice(std::unique_ptr<AudioDevice> device);

  void SetPaused(bool paused);
  bool IsPaused() const { return m_paused; }
  void SetMasterVolume(float volume);
  float GetMasterVolume() const { return m_masterVolume; }

  // The first enabled listener, or null.
  AudioListener* GetActiveListener() const;
  // How loud a source reaches the active listener: its volume (0 when muted) times the
  // master volume times its distance fade, weighed by its spatial blend. 0 without a listener.
  float GetAudibleVolume(const AudioSource& source) const;

  const std::vector<AudioSource*>& GetSources() const { return m_sources; }

  // Raised when a source starts its clip, and when it starts a one-shot.
  Event<AudioSource&>& SourceStarted() { return m_sourceStarted; }
  Event<AudioSource&, const AudioClip&>& OneShotStarted() { return m_oneShotStarted; }
  std::uint64_t GetStartCount() const { return m_startCount; }  // clips and one-shots

  // The per-frame update (called on World::LateFrame).
  void Update(float unscaledDeltaTime);

 private:
  friend class AudioSource;
  friend class AudioListener;

  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);
  // A source that started its clip or a one-shot joins the sources each frame goes through.
  void MarkSounding(AudioSource& source);
  VoiceHandle AcquireVoice();
  void ReleaseVoice(VoiceHandle voice);
  void PushListener();
  void WarnAboutListeners();

  World& m_world;
  std::unique_ptr<AudioDevice> m_device;
  std::vector<VoiceHandle> m_freeVoices;  // kept for reuse: making voices can be slow
  std::vector<AudioSource*> m_sources;
  // The sources that started something and may still sound, in the order of m_sources (by
  // their registration numbers); the silent ones leave at the next frame. Most sources are
  // silent most of the time, and going through those alone costs a cache miss each.
  std::vector<AudioSource*> m_sounding;
  std::uint64_t m_nextRegistration = 1;
  std::vector<AudioListener*> m_listeners;
  bool m_paused = false;
  float m_masterVolume = 1.0f;
  bool m_warnedListeners = false;
  std::uint64_t m_startCount = 0;
  Event<AudioSource&> m_sourceStarted;
  Event<AudioSource&, const AudioClip&> m_oneShotStarted;
  Subscription m_frameSubscription;
};

}  // namespace engine
