/*
 * Runs a world's sound: it owns the device, keeps a pool of idle voices and lists the sources and
 * listeners that register. Once per late frame, Update pushes the listener, drops silent sources
 * from the sounding list, has the others Sync their settings, updates the device and lets them
 * Advance, so an ended voice is noticed in the same frame. A source joins the sounding list
 * through MarkSounding when it starts something. The silent NullAudioDevice serves until SetDevice
 * brings another.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Idle voices kept for reuse; more are given back to the device.
constexpr std::size_t kMaxPooledVoices = 64;

// Linear with distances 10 and 20 gives 0.5 at 15; with no span between the two, it cuts to 0 past
// the minimum. Logarithmic with 1 and 500 gives 0.1 at 10 and stays at 0.002 from 500 on.
float DistanceFade(const AudioSource& source, float distance) {
  float near = std::max(source.GetMinDistance(), 0.0f);
  float far = std::max(source.GetMaxDistance(), near);
  if (distance <= near) return 1.0f;
  if (source.GetRolloffMode() == AudioRolloffMode::Linear)
    return far > near ? std::clamp(1.0f - (distance - near) / (far - near), 0.0f, 1.0f) : 0.0f;
  // Logarithmic: inverse distance, held from the maximum distance on.
  return near / std::min(distance, far);
}

}  // namespace

AudioSystem::AudioSystem(World& world)
    : m_world(world), m_device(std::make_unique<NullAudioDevice>()) {
  m_freeVoices.reserve(kMaxPooledVoices);
  m_frameSubscription =
      world.LateFrame().Subscribe([this] { Update(m_world.GetTime().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
  // Sources still registered lose their pointer to the system, so a later OnDisable returns at
  // once instead of reaching into a destroyed object.
  for (AudioSource* source : m_sources) {
    source->m_system = nullptr;
    source->m_inSoundingList = false;
  }
  for (VoiceHandle voice : m_freeVoices) m_device->DestroyVoice(voice);
}

AudioSystem& AudioSystem::Current() { return World::Current().GetService<AudioSystem>(); }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  // Both devices must be alive during the move: pooled voices belong to the old one and are
  // destroyed there, while MoveVoices reads from the old and starts on the new. A null device
  // leaves everything as it was.
  std::unique_ptr<AudioDevice> old = std::move(m_device);
  for (VoiceHandle voice : m_freeVoices) old->DestroyVoice(voice);
  m_freeVoices.clear();
  for (AudioSource* source : m_sources) source->MoveVoices(*old, *device);
  m_device = std::move(device);
  PushListener();
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  for (AudioSource* source : m_sources) source->OnListenerPaused(paused);
}

void AudioSystem::SetMasterVolume(float volume) {
  m_masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// With several listeners enabled the one registered first is heard; when it leaves, the next in
// line takes over.
AudioListener* AudioSystem::GetActiveListener() const {
  return m_listeners.empty() ? nullptr : m_listeners.front();
}

float AudioSystem::GetAudibleVolume(const AudioSource& source) const {
  const AudioListener* listener = GetActiveListener();
  if (!listener || source.GetMute()) return 0.0f;
  float volume = std::clamp(source.GetVolume(), 0.0f, 1.0f) * m_masterVolume;
  float blend = std::clamp(source.GetSpatialBlend(), 0.0f, 1.0f);
  if (blend <= 0.0f) return volume;
  float distance =
      glm::distance(listener->GetTransform().GetPosition(), source.GetTransform().GetPosition());
  // Only the blended share fades: volume 0.8, master 0.5, blend 0.5 and a fade of 0.5 give 0.4 ×
  // (0.5 + 0.25) = 0.3.
  return volume * ((1.0f - blend) + blend * DistanceFade(source, distance));
}

void AudioSystem::Update(float unscaledDeltaTime) {
  WarnAboutListeners();
  PushListener();
  // A silent source has nothing to hand over or to end.
  std::erase_if(m_sounding, [](AudioSource* source) {
    if (source->IsSounding()) return false;
    // The flag has to fall together with the list entry, or MarkSounding would skip the source at
    // its next start and it would get no Sync or Advance.
    source->m_inSoundingList = false;
    return true;
  });
  for (AudioSource* source : m_sounding) source->Sync();
  m_device->Update(unscaledDeltaTime);
  for (AudioSource* source : m_sounding)
    if (source->IsSounding()) source->Advance(unscaledDeltaTime);
}

// Judged once per frame: a cab switched on and off again while a train is built is no second
// pair of ears. Said once for each stretch of frames that has too many.
void AudioSystem::WarnAboutListeners() {
  if (m_listeners.size() <= 1) {
    m_warnedListeners = false;
    return;
  }
  if (m_warnedListeners) return;
  m_warnedListeners = true;
  Log::Warning("There are " + std::to_string(m_listeners.size()) +
               " audio listeners in the scene. Please ensure there is always exactly one audio "
               "listener in the scene.");
}

void AudioSystem::PushListener() {
  ListenerSettings settings;
  if (const AudioListener* listener = GetActiveListener()) {
    const Transform& transform = listener->GetTransform();
    settings.position = transform.GetPosition();
    settings.forward = transform.Forward();
    settings.up = transform.Up();
    settings.gain = m_masterVolume;
  } else {
    settings.gain = 0.0f;  // nobody listens
  }
  m_device->SetListener(settings);
}

void AudioSystem::Register(AudioSource& source) {
  m_sources.push_back(&source);
  // Any registered source may start sounding during play: the list has room for all of them,
  // so that starting one never grows it then.
  if (m_sounding.capacity() < m_sources.capacity()) m_sounding.reserve(m_sources.capacity());
  source.m_registration = m_nextRegistration++;
}

void AudioSystem::Unregister(AudioSource& source) {
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), &source), m_sources.end());
  // The lists hold bare pointers, so a leaving source must go from both.
  if (source.m_inSoundingList) {
    m_sounding.erase(std::remove(m_sounding.begin(), m_sounding.end(), &source), m_sounding.end());
    source.m_inSoundingList = false;
  }
}

void AudioSystem::MarkSounding(AudioSource& source) {
  if (source.m_inSoundingList) return;
  source.m_inSoundingList = true;
  // Keeps the list in order of registration, whichever source started first: with 1 and 4
  // sounding, 2 goes between them.
  auto at = std::upper_bound(m_sounding.begin(), m_sounding.end(), source.m_registration,
                             [](std::uint64_t registration, const AudioSource* other) {
                               return registration < other->m_registration;
                             });
  m_sounding.insert(at, &source);
}

void AudioSystem::Register(AudioListener& listener) { m_listeners.push_back(&listener); }

void AudioSystem::Unregister(AudioListener& listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener),
                    m_listeners.end());
}

VoiceHandle AudioSystem::AcquireVoice() {
  // Passes on 0 when the device has no voice left, so callers must test the handle.
  if (m_freeVoices.empty()) return m_device->CreateVoice();
  VoiceHandle voice = m_freeVoices.back();
  m_freeVoices.pop_back();
  return voice;
}

// A pooled voice is stopped and holds no clip, but keeps its last settings, so whoever acquires it
// must configure it before playing. Handle 0 stands for no voice and is ignored.
void AudioSystem::ReleaseVoice(VoiceHandle voice) {
  if (!voice) return;
  m_device->Stop(voice);
  m_device->SetClip(voice, nullptr);  // lets the clip go
  if (m_freeVoices.size() < kMaxPooledVoices)
    m_freeVoices.push_back(voice);
  else
    m_device->DestroyVoice(voice);
}

}  // namespace engine
