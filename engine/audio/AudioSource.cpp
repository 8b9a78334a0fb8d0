/*
 * Plays one clip and a few overlapping one-shots through voices borrowed from the world's
 * AudioSystem. Starting a sound attaches the source to the system, takes a voice, gives it a clip
 * and settings and marks the source as sounding; from then on the system calls Sync before the
 * device's update and Advance after it. m_playing and m_oneShots record what was started, while
 * m_paused and the listener's pause only decide whether those voices move. The clip's voice is
 * kept between plays, whereas one-shot voices go back when they end.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(engine::AudioSource, "Engine.AudioSource", void)

namespace engine {

namespace {

float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
  type.Field("Clip", &AudioSource::m_clip)
      .Field("Volume", &AudioSource::m_volume)
      .Field("Pitch", &AudioSource::m_pitch)
      .Field("Loop", &AudioSource::m_loop)
      .Field("Mute", &AudioSource::m_mute)
      .Field("PlayOnAwake", &AudioSource::m_playOnAwake)
      .Field("Priority", &AudioSource::m_priority)
      .Field("SpatialBlend", &AudioSource::m_spatialBlend)
      .Field("MinDistance", &AudioSource::m_minDistance)
      .Field("MaxDistance", &AudioSource::m_maxDistance)
      .Field("Rolloff", &AudioSource::m_rolloff)
      .Field("IgnoreListenerPause", &AudioSource::m_ignoreListenerPause);
}

// --- lifecycle --------------------------------------------------------------------------

void AudioSource::Awake() {
  // Room for the most one-shots a source holds, so that playing one never grows the list.
  m_oneShots.reserve(kMaxOneShots);
}

void AudioSource::OnEnable() {
  Attach();
  if (m_playOnAwake && m_clip) Play();
}

// A second call finds m_system null and does nothing, which is why OnDestroy can reuse it. Stop
// and ReleaseVoices reach the device through m_system, so the pointer is cleared last.
void AudioSource::OnDisable() {
  if (!m_system) return;
  Stop();
  ReleaseVoices();
  m_system->Unregister(*this);
  m_system = nullptr;
}

// A source that played from Awake and was disabled before OnEnable is still attached here.
void AudioSource::OnDestroy() { OnDisable(); }

AudioSystem& AudioSource::Attach() {
  if (!m_system) {
    m_system = &GetGameObject().GetWorld().GetService<AudioSystem>();
    m_system->Register(*this);
  }
  return *m_system;
}

bool AudioSource::CanPlay(const char* what) {
  if (IsActiveAndEnabled()) return true;
  Log::Warning(std::string("Can not ") + what + " a disabled audio source on '" +
               GetGameObject().GetName() + "'");
  return false;
}

bool AudioSource::HeldByListener() const {
  return m_system && m_system->IsPaused() && !m_ignoreListenerPause;
}

void AudioSource::ReleaseVoices() {
  if (m_system && m_voice) m_system->ReleaseVoice(m_voice);
  m_voice = 0;
}

// --- playback ---------------------------------------------------------------------------

void AudioSource::SetClip(const AssetRef<AudioClip>& clip) {
  // Setting the same clip again leaves playback alone. For another clip, m_paused is kept while
  // one-shots remain, because the flag holds them too.
  if (clip.Get() != m_clip.Get()) {
    if (m_playing && m_system && m_voice) m_system->GetDevice().Stop(m_voice);
    m_playing = false;
    if (m_oneShots.empty()) m_paused = false;
    m_startTime = 0.0;
  }
  m_clip = clip;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  std::string path = clip ? clip->GetPath() : std::string();
  SetClip(AssetRef<AudioClip>(std::move(clip), std::move(path)));
}

// A voice held by either pause is left unstarted at its position. UnPause or OnListenerPaused
// plays it once the hold ends.
void AudioSource::StartVoice(VoiceHandle voice) {
  if (!m_paused && !HeldByListener()) m_system->GetDevice().Play(voice);
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  AudioSystem& system = Attach();
  // UnPause also resumes the one-shots. If they were all that was paused, m_playing is false and
  // the call goes on to start the clip.
  if (m_paused) {
    UnPause();
    if (m_playing) return;  // Play on a paused source resumes it
  }
  if (!m_clip) return;
  if (!m_voice) m_voice = system.AcquireVoice();
  if (!m_voice) {
    Log::Warning("No free sound voice to play '" + m_clip->GetName() + "' on '" +
                 GetGameObject().GetName() + "'");
    return;
  }
  AudioDevice& device = system.GetDevice();
  // SetClip comes first because it puts the voice back to position 0 and would undo the start
  // position. A clip that is already playing restarts here: m_startTime was reset by the previous
  // Play, so the voice begins at 0.
  device.SetClip(m_voice, m_clip.Shared());
  device.SetPosition(m_voice, m_startTime);
  device.Configure(m_voice, SettingsFor(device, 1.0f, m_loop));
  m_startTime = 0.0;
  m_playing = true;
  system.MarkSounding(*this);
  StartVoice(m_voice);
  ++m_playCount;
  ++system.m_startCount;
  // Raised last, so that handlers find the source playing and already counted.
  system.m_sourceStarted.Raise(*this);
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
  PlayOneShot(clip.Shared(), volumeScale);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("PlayOneShot was called with a null AudioClip on '" + GetGameObject().GetName() +
                 "'");
    return;
  }
  if (!CanPlay("play")) return;
  AudioSystem& system = Attach();
  AudioDevice& device = system.GetDevice();
  // New one-shots are appended, so the front is the oldest. With 8 sounding, the ninth ends it
  // before asking for a voice, and the one just released may serve the new sound.
  if (m_oneShots.size() >= kMaxOneShots) {
    device.Stop(m_oneShots.front().voice);
    system.ReleaseVoice(m_oneShots.front().voice);
    m_oneShots.erase(m_oneShots.begin());
  }
  VoiceHandle voice = system.AcquireVoice();
  if (!voice) {
    Log::Warning("No free sound voice to play '" + clip->GetName() + "' on '" +
                 GetGameObject().GetName() + "'");
    return;
  }
  // The scale has no upper limit, so a one-shot may be louder than the source allows for its clip:
  // volume 0.5 with scale 3 gives a gain of 1.5. NaN and negative scales make it silent.
  float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  device.SetClip(voice, clip);
  device.Configure(voice, SettingsFor(device, scale, false));
  StartVoice(voice);
  m_oneShots.push_back(OneShot{voice, clip, scale});
  system.MarkSounding(*this);
  ++m_oneShotCount;
  ++system.m_startCount;
  system.m_oneShotStarted.Raise(*this, *clip);
}

void AudioSource::Stop() {
  if (m_system) {
    AudioDevice& device = m_system->GetDevice();
    if (m_voice) device.Stop(m_voice);
    // One-shot voices return to the system, while the clip's voice is only stopped and stays with
    // the source for the next Play.
    for (const OneShot& shot : m_oneShots) m_system->ReleaseVoice(shot.voice);
  }
  m_oneShots.clear();
  m_playing = false;
  m_paused = false;
  m_startTime = 0.0;
}

void AudioSource::Pause() {
  // With nothing started the flag stays clear, so a source can not be paused ahead of its first
  // sound.
  if (m_paused || (!m_playing && m_oneShots.empty())) return;
  m_paused = true;
  AudioDevice& device = m_system->GetDevice();
  if (m_playing) device.Pause(m_voice);
  for (const OneShot& shot : m_oneShots) device.Pause(shot.voice);
}

void AudioSource::UnPause() {
  if (!m_paused) return;
  m_paused = false;
  // Goes through StartVoice because the listener may still be paused; then only the flag changes
  // and the voices wait for the listener.
  if (m_playing) StartVoice(m_voice);
  for (const OneShot& shot : m_oneShots) StartVoice(shot.voice);
}

bool AudioSource::IsPlaying() const { return !m_paused && (m_playing || !m_oneShots.empty()); }

double AudioSource::GetTime() const {
  // The device knows the position of a started clip, paused or not. Otherwise the pending start is
  // reported: on a stopped source with a 5 s clip, SetTime(2) reads back as 2.
  if (m_playing && m_system && m_voice) return m_system->GetDevice().GetPosition(m_voice);
  return m_startTime;
}

void AudioSource::SetTime(double seconds) {
  double length = m_clip ? m_clip->GetLength() : 0.0;
  // Without a clip the length is 0, so every position becomes 0.
  seconds = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, length);
  if (m_playing && m_system && m_voice)
    m_system->GetDevice().SetPosition(m_voice, seconds);
  else
    m_startTime = seconds;
}

// --- settings ---------------------------------------------------------------------------

void AudioSource::SetVolume(float volume) { m_volume = Clamp01(volume); }

void AudioSource::SetPitch(float pitch) {
  m_pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, -3.0f, 3.0f);
}

void AudioSource::SetPriority(int priority) { m_priority = std::clamp(priority, 0, 256); }

void AudioSource::SetSpatialBlend(float blend) { m_spatialBlend = Clamp01(blend); }

void AudioSource::SetMinDistance(float metres) { m_minDistance = std::max(metres, 0.0f); }

void AudioSource::SetMaxDistance(float metres) { m_maxDistance = std::max(metres, 0.0f); }

VoiceSettings AudioSource::SettingsFor(const AudioDevice& device, float volumeScale,
                                       bool loop) const {
  // Authored values arrive unclamped; a sound card would clamp them the same way.
  VoiceSettings settings;
  // The master volume is left out, since it reaches the device as the listener's gain. Mute only
  // zeroes the gain; the voice goes on playing, and unmuting is heard at the position reached by
  // then.
  settings.gain = m_mute ? 0.0f : Clamp01(m_volume) * volumeScale;
  settings.pitch = std::isnan(m_pitch) ? 1.0f : std::clamp(m_pitch, -3.0f, 3.0f);
  settings.loop = loop;
  settings.spatialBlend = Clamp01(m_spatialBlend);
  settings.minDistance = std::max(m_minDistance, 0.0f);
  // Keeps the range from turning around: a minimum of 10 with a maximum of 5 gives 10 for both.
  settings.maxDistance = std::max(m_maxDistance, settings.minDistance);
  settings.rolloff = m_rolloff;
  if (device.PlacesVoices()) settings.position = GetTransform().GetPosition();
  settings.priority = std::clamp(m_priority, 0, 256);
  return settings;
}

// --- driven by the system ---------------------------------------------------------------

void AudioSource::Sync() {
  AudioDevice& device = m_system->GetDevice();
  if (m_playing) device.Configure(m_voice, SettingsFor(device, 1.0f, m_loop));
  for (const OneShot& shot : m_oneShots)
    device.Configure(shot.voice, SettingsFor(device, shot.volumeScale, false));
}

void AudioSource::Advance(float unscaledDeltaTime) {
  // Held voices do not move, so a stopped one among them has not ended.
  if (m_paused || HeldByListener()) return;
  AudioDevice& device = m_system->GetDevice();
  if (m_playing) {
    // Added before the end is tested, so the last frame counts in full: a 0.25 s clip that ends in
    // its third frame of 0.1 s counts 0.3 s.
    m_secondsPlayed += unscaledDeltaTime;
    // Only the flag falls; the voice is kept for the next Play.
    if (device.GetState(m_voice) == VoiceState::Stopped) {
      m_playing = false;
      m_startTime = 0.0;
    }
  }
  // The predicate also hands the voice back. remove_if calls it exactly once per element, so no
  // voice is released twice.
  auto ended = [&](const OneShot& shot) {
    if (device.GetState(shot.voice) != VoiceState::Stopped) return false;
    m_system->ReleaseVoice(shot.voice);
    return true;
  };
  m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(), ended), m_oneShots.end());
}

// A source paused on its own is skipped in both directions: its voices already stand still, and a
// resuming listener must not start them.
void AudioSource::OnListenerPaused(bool paused) {
  if (m_ignoreListenerPause || m_paused) return;
  AudioDevice& device = m_system->GetDevice();
  auto apply = [&](VoiceHandle voice) {
    if (paused)
      device.Pause(voice);
    else
      device.Play(voice);
  };
  if (m_playing) apply(m_voice);
  for (const OneShot& shot : m_oneShots) apply(shot.voice);
}

void AudioSource::MoveVoices(AudioDevice& from, AudioDevice& to) {
  auto move = [&](VoiceHandle& voice, std::shared_ptr<const AudioClip> clip, float scale,
                  bool loop) {
    // Position and state have to be read before the old voice is destroyed, as the handle means
    // nothing to the new device.
    double position = from.GetPosition(voice);
    VoiceState state = from.GetState(voice);
    from.DestroyVoice(voice);
    voice = to.CreateVoice();
    // Handle 0 tells the code below that the new device had no voice left: the clip then counts as
    // ended, and a one-shot is dropped from the list.
    if (!voice) return;
    to.SetClip(voice, std::move(clip));
    to.SetPosition(voice, position);
    to.Configure(voice, SettingsFor(to, scale, loop));
    // Pause has no effect on a stopped voice, so a paused one is played first and then held. A
    // voice that a pause kept from ever starting is still Stopped and stays so until the pause
    // ends.
    if (state != VoiceState::Stopped) to.Play(voice);
    if (state == VoiceState::Paused) to.Pause(voice);
  };
  if (m_voice) {
    if (m_playing) {
      move(m_voice, m_clip.Shared(), 1.0f, m_loop);
      if (!m_voice) m_playing = false;
    } else {
      from.DestroyVoice(m_voice);
      m_voice = 0;
    }
  }
  for (OneShot& shot : m_oneShots) move(shot.voice, shot.clip, shot.volumeScale, false);
  m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                  [](const OneShot& shot) { return shot.voice == 0; }),
                   m_oneShots.end());
}

}  // namespace engine
