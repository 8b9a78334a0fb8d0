#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioDevice;
class AudioSystem;

// A sound emitter on a scene object: one clip played with Play (and controlled by Stop,
// Pause, the play position, loop), plus any number of overlapping one-shots. Positions move
// with real time times the pitch: the game's time scale does not slow sound, a paused
// listener stops it. Disabling the source stops it; enabling it plays its clip again when
// playOnAwake is set. Values are clamped as sound cards take them: volume to [0, 1], pitch
// to [-3, 3], priority to [0, 256].
class AudioSource : public Behaviour {
  KOVRAIL_TYPE(AudioSource)
  // One-shots sounding at once on one source; a further one ends the oldest.
  static constexpr std::size_t kMaxOneShots = 8;

  AudioClip* GetClip() const { return m_clip.Get(); }
  const AssetRef<AudioClip>& GetClipRef() const { return m_clip; }
  // Another clip stops what this source was playing (its one-shots go on).
  void SetClip(const AssetRef<AudioClip>& clip);
  void SetClip(std::shared_ptr<AudioClip> clip);

  // Starts the clip from the beginning, or from the position set while stopped; resumes a
  // paused source. Without a clip nothing plays. Needs the source enabled on an active object.
  void Play();
  // Plays a clip once over whatever sounds, at volume × volumeScale, following the source's
  // pitch, volume and pause.
  void PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1.0f);
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // Ends the clip and every one-shot; the position goes back to 0.
  void Stop();
  void Pause();
  void UnPause();
  // The clip or a one-shot is sounding (or would, but for a paused listener).
  bool IsPlaying() const;
  bool IsPaused() const { return m_paused; }

  // Play position in seconds of the clip, clamped to [0, clip length].
  double GetTime() const;
  void SetTime(double seconds);

  float GetVolume() const { return m_volume; }
  void SetVolume(float volume);
  float GetPitch() const { return m_pitch; }
  void SetPitch(float pitch);
  bool GetLoop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  bool GetMute() const { return m_mute; }
  void SetMute(bool mute) { m_mute = mute; }
  bool GetPlayOnAwake() const { return m_playOnAwake; }
  void SetPlayOnAwake(bool playOnAwake) { m_playOnAwake = playOnAwake; }
  int GetPriority() const { return m_priority; }
  void SetPriority(int priority);
  // 0: plain stereo, 1: fully positioned at the object.
  float GetSpatialBlend() const { return m_spatialBlend; }
  void SetSpatialBlend(float blend);
  float GetMinDistance() const { return m_minDistance; }  // metres
  void SetMinDistance(float metres);
  float GetMaxDistance() const { return m_maxDistance; }  // metres
  void SetMaxDistance(float metres);
  AudioRolloffMode GetRolloffMode() const { return m_rolloff; }
  void SetRolloffMode(AudioRolloffMode mode) { m_rolloff = mode; }
  // Keeps playing while the listener is paused (menus over a paused game).
  bool GetIgnoreListenerPause() const { return m_ignoreListenerPause; }
  void SetIgnoreListenerPause(bool ignore) { m_ignoreListenerPause = ignore; }

  // What it played, for headless reports and tests.
  int GetPlayCount() const { return m_playCount; }  // Play calls that started the clip
  int GetOneShotCount() const { return m_oneShotCount; }
  // Real seconds during which the clip sounded, counted by whole frames.
  double GetSecondsPlayed() const { return m_secondsPlayed; }

  // The voice of the clip on the audio device; 0 while it has none.
  VoiceHandle GetVoice() const { return m_voice; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;

  struct OneShot {
    VoiceHandle voice;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale;
  };

  AudioSystem& Attach();
  bool CanPlay(const char* what);
  VoiceSettings SettingsFor(const AudioDevice& device, float volumeScale, bool loop) const;
  // The clip or a one-shot holds a voice that the system has to keep up to date.
  bool IsSounding() const { return m_playing || !m_oneShots.empty(); }
  bool HeldByListener() const;
  void StartVoice(VoiceHandle voice);
  // Called by the system: once per frame, and when the listener pauses or resumes.
  void Sync();
  void Advance(float unscaledDeltaTime);
  void OnListenerPaused(bool paused);
  void MoveVoices(AudioDevice& from, AudioDevice& to);
  void ReleaseVoices();

  // Authored
  AssetRef<AudioClip> m_clip;
  float m_volume = 1.0f;
  float m_pitch = 1.0f;
  bool m_loop = false;
  bool m_mute = false;
  bool m_playOnAwake = true;
  int m_priority = 128;
  float m_spatialBlend = 0.0f;
  float m_minDistance = 1.0f;
  float m_maxDistance = 500.0f;
  AudioRolloffMode m_rolloff = AudioRolloffMode::Logarithmic;
  bool m_ignoreListenerPause = false;

  // Playback
  AudioSystem* m_system = nullptr;
  std::uint64_t m_registration = 0;  // order among the system's sources
  bool m_inSoundingList = false;
  VoiceHandle m_voice = 0;
  bool m_playing = false;  // the clip was started and has not ended (paused included)
  bool m_paused = false;
  double m_startTime = 0.0;  // where the next Play starts, set while stopped
  std::vector<OneShot> m_oneShots;

  int m_playCount = 0;
  int m_oneShotCount = 0;
  double m_secondsPlayed = 0.0;
};

}  // namespace engine
