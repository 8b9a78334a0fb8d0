/*
 * Simulates a sound card's timekeeping without output. Voices live in slots addressed by handle,
 * and calls with an unknown or destroyed handle do nothing or return a neutral value. Play, Pause
 * and Stop only switch a voice's state; Update alone moves positions and finds the end of a clip.
 * Freed slots are used again, so an old handle may later name a different voice.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// A position this close to the end counts as the end (frame times are sums of floats).
constexpr double kEndTolerance = 1e-6;
}  // namespace

VoiceHandle NullAudioDevice::CreateVoice() {
  VoiceHandle handle;
  if (!m_free.empty()) {
    handle = m_free.back();
    m_free.pop_back();
  } else {
    // Growing the vector can move all voices, so a pointer from Find must not be kept across this
    // call.
    m_voices.emplace_back();
    handle = static_cast<VoiceHandle>(m_voices.size());
  }
  m_voices[handle - 1] = Voice{};
  m_voices[handle - 1].inUse = true;
  return handle;
}

void NullAudioDevice::DestroyVoice(VoiceHandle voice) {
  Voice* found = Get(voice);
  // A second destroy of the same handle stops here; otherwise the handle would be in m_free twice
  // and be given to two owners.
  if (!found) return;
  *found = Voice{};
  m_free.push_back(voice);
}

NullAudioDevice::Voice* NullAudioDevice::Get(VoiceHandle voice) {
  return const_cast<Voice*>(Find(voice));
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceHandle voice) const {
  // Zero is ruled out first, because voice - 1 would wrap around to a huge index.
  if (voice == 0 || voice > m_voices.size() || !m_voices[voice - 1].inUse) return nullptr;
  return &m_voices[voice - 1];
}

void NullAudioDevice::SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) {
  if (Voice* found = Get(voice)) {
    found->clip = std::move(clip);
    // A new clip always starts out stopped at 0, so a start position must be set after it.
    found->state = VoiceState::Stopped;
    found->position = 0.0;
  }
}

void NullAudioDevice::Configure(VoiceHandle voice, const VoiceSettings& settings) {
  if (Voice* found = Get(voice)) found->settings = settings;
}

void NullAudioDevice::Play(VoiceHandle voice) {
  Voice* found = Get(voice);
  // The position is left alone, so this both starts a voice and resumes a paused one.
  if (found && found->clip) found->state = VoiceState::Playing;
}

void NullAudioDevice::Pause(VoiceHandle voice) {
  Voice* found = Get(voice);
  if (found && found->state == VoiceState::Playing) found->state = VoiceState::Paused;
}

void NullAudioDevice::Stop(VoiceHandle voice) {
  if (Voice* found = Get(voice)) {
    found->state = VoiceState::Stopped;
    found->position = 0.0;
  }
}

void NullAudioDevice::SetPosition(VoiceHandle voice, double seconds) {
  Voice* found = Get(voice);
  if (!found) return;
  // Without a clip the length is 0 and the position stays at 0.
  double length = found->clip ? found->clip->GetLength() : 0.0;
  found->position = std::clamp(seconds, 0.0, length);
}

double NullAudioDevice::GetPosition(VoiceHandle voice) const {
  const Voice* found = Find(voice);
  return found ? found->position : 0.0;
}

VoiceState NullAudioDevice::GetState(VoiceHandle voice) const {
  const Voice* found = Find(voice);
  return found ? found->state : VoiceState::Stopped;
}

void NullAudioDevice::Update(float unscaledDeltaTime) {
  for (Voice& voice : m_voices) {
    if (!voice.inUse || voice.state != VoiceState::Playing) continue;
    const double length = voice.clip ? voice.clip->GetLength() : 0.0;
    // Leaves early so that the loop branch never calls std::fmod with a length of 0.
    if (length <= 0.0) {
      voice.state = VoiceState::Stopped;
      voice.position = 0.0;
      continue;
    }
    // A negative pitch plays backwards, as sound cards do.
    voice.position += static_cast<double>(unscaledDeltaTime) * voice.settings.pitch;
    // A backward voice ends on falling below 0: started at 0 with pitch -1, it does so in its
    // first frame of nonzero length.
    bool pastEnd = voice.position >= length - kEndTolerance || voice.position < 0.0;
    if (!pastEnd) continue;
    if (voice.settings.loop) {
      // std::fmod keeps the sign, so for a clip of 2 seconds 2.5 becomes 0.5, while -0.3 stays and
      // is lifted to 1.7. A position just short of the end also stays as it is and is set to 0
      // below.
      voice.position = std::fmod(voice.position, length);
      if (voice.position < 0.0) voice.position += length;
      if (voice.position >= length - kEndTolerance) voice.position = 0.0;
    } else {
      voice.state = VoiceState::Stopped;
      voice.position = 0.0;
    }
  }
}

// Freed slots remain in the vector, so its size would count too many.
std::size_t NullAudioDevice::VoiceCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.inUse; }));
}

std::size_t NullAudioDevice::PlayingVoiceCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_voices.begin(), m_voices.end(),
                    [](const Voice& v) { return v.inUse && v.state == VoiceState::Playing; }));
}

}  // namespace engine
