/*
 * Maps voices and clips onto OpenAL sources and buffers. SetClip attaches a clip through
 * BufferFor, which uploads it on first use and counts the voices holding it; ReleaseBuffer gives a
 * hold back, and Update sweeps out buffers whose clips died while no voice held them. Every buffer
 * must be detached from its sources before it is deleted, which fixes the order of steps in
 * SetClip and in the destructor. Voice calls look the handle up in m_voices first, so 0 or a
 * destroyed handle does nothing and reads as stopped at position 0.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// OpenAL refuses a pitch of 0; a stopped wheel still "plays" at the slowest rate it takes.
constexpr float kMinPitch = 0.01f;

// The header keeps both handles as void pointers, so code including it needs no OpenAL headers.
ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

void SetVector(ALuint source, ALenum parameter, const glm::vec3& v) {
  alSource3f(source, parameter, v.x, v.y, -v.z);
}

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string* error) {
  auto fail = [error](std::string reason) {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return fail("no audio output device could be opened");
  ALCcontext* context = alcCreateContext(device, nullptr);
  // The failure may come after the context was made, and the context has to go before its device
  // can be closed.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return fail("the audio device refused a playback context");
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  return std::unique_ptr<OpenAlAudioDevice>(
      new OpenAlAudioDevice(device, context, name ? name : "OpenAL"));
}

OpenAlAudioDevice::OpenAlAudioDevice(void* device, void* context, std::string name)
    : m_device(device), m_context(context), m_name(std::move(name)) {
  // Sources pick inverse or linear fading each; without the extension all fade inversely.
  m_perSourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
  // Once enabled, the model set on each source in Configure counts, and the global one below no
  // longer decides.
  if (m_perSourceDistanceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

// Sources go first because they hold the buffers, and the context is made non-current before it is
// destroyed; the device closes last.
OpenAlAudioDevice::~OpenAlAudioDevice() {
  for (const auto& [voice, clip] : m_voices) {
    const ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (const auto& [clip, buffer] : m_buffers) alDeleteBuffers(1, &buffer.name);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(AsContext(m_context));
  alcCloseDevice(AsDevice(m_device));
}

VoiceHandle OpenAlAudioDevice::CreateVoice() {
  // Clears any error left by earlier calls, so the check below speaks only for alGenSources. That
  // call fails when the device has no more sources, and the caller then gets 0, no voice.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) return 0;
  m_voices.emplace(source, nullptr);
  return source;
}

void OpenAlAudioDevice::DestroyVoice(VoiceHandle voice) {
  if (!IsVoice(voice)) return;
  // Gives back the voice's hold on its buffer while m_voices still knows which clip it had.
  SetClip(voice, nullptr);
  const ALuint source = voice;
  alDeleteSources(1, &source);
  m_voices.erase(voice);
}

bool OpenAlAudioDevice::IsVoice(VoiceHandle voice) const { return m_voices.count(voice) != 0; }

// Returns the clip's buffer and counts one more voice on it; each call needs one ReleaseBuffer.
// Two voices playing the same clip share one name with users at 2.
unsigned int OpenAlAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  Buffer& buffer = m_buffers[clip.get()];
  // Buffers are keyed by the clip's address, which a new clip can reuse after the old one is
  // freed. The weak pointer tells them apart: it has expired, so lock gives null. With users above
  // 0 this cannot happen, since inUse keeps the clip alive.
  if (buffer.name != 0 && buffer.users == 0 && buffer.clip.lock() != clip) {
    alDeleteBuffers(1, &buffer.name);  // a new clip where a freed one lived
    buffer = {};
  }
  if (buffer.name == 0) {
    const auto& samples = clip->GetData();
    const ALenum format = clip->GetChannels() >= 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // More than two channels cannot be played; such a clip would need mixing down first.
    alGetError();
    alGenBuffers(1, &buffer.name);
    alBufferData(buffer.name, format, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->GetFrequency());
    // OpenAL has copied the data by now, so the clip can let go of its samples; after an error it
    // keeps them.
    if (alGetError() != AL_NO_ERROR)
      Log::Warning("Audio clip '" + clip->GetName() + "' could not be handed to the device");
    else
      clip->ReleaseSamples();
    buffer.clip = clip;
  }
  buffer.inUse = clip;
  ++buffer.users;
  return buffer.name;
}

void OpenAlAudioDevice::ReleaseBuffer(const AudioClip* clip) {
  auto found = m_buffers.find(clip);
  // Other voices still play the clip, so both the buffer and the hold on the clip stay.
  if (found == m_buffers.end() || --found->second.users > 0) return;
  // This may free the clip if no one else owns it, so the expiry test has to follow, and `clip`
  // must not be dereferenced from here on. A clip that lives on keeps its buffer, with no users,
  // for the next play.
  found->second.inUse.reset();
  if (found->second.clip.expired()) {
    alDeleteBuffers(1, &found->second.name);
    m_buffers.erase(found);
  }
}

void OpenAlAudioDevice::CollectBuffers() {
  for (auto it = m_buffers.begin(); it != m_buffers.end();) {
    // A clip can lose its last owner while no voice plays it, and no call tells the device; this
    // is where its buffer is found.
    if (it->second.users == 0 && it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.name);
      it = m_buffers.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlAudioDevice::SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) {
  auto found = m_voices.find(voice);
  if (found == m_voices.end()) return;
  const ALuint source = voice;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);  // a buffer cannot be deleted while a source holds it
  // Setting the same clip again takes users from 1 to 0 and back to 1; the `clip` argument keeps
  // it alive meanwhile, so its buffer is not uploaded anew.
  if (found->second) ReleaseBuffer(found->second);
  found->second = clip.get();
  // An empty clip is stored as none: it took no buffer, so there must be none to release later,
  // and Play skips the voice.
  if (clip && clip->GetSamples() > 0)
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  else
    found->second = nullptr;
}

void OpenAlAudioDevice::Configure(VoiceHandle voice, const VoiceSettings& settings) {
  if (!IsVoice(voice)) return;
  const ALuint source = voice;
  alSourcef(source, AL_GAIN, std::max(settings.gain, 0.0f));
  alSourcef(source, AL_PITCH, std::max(settings.pitch, kMinPitch));
  alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  // OpenAL has no partial blend: a mostly positioned sound is positioned, the rest play flat.
  const bool positioned = settings.spatialBlend >= 0.5f;
  alSourcei(source, AL_SOURCE_RELATIVE, positioned ? AL_FALSE : AL_TRUE);
  if (positioned) {
    SetVector(source, AL_POSITION, settings.position);
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(settings.minDistance, 0.01f));
    alSourcef(source, AL_MAX_DISTANCE, std::max(settings.maxDistance, settings.minDistance));
    // Both branches set the rolloff factor, because a voice may have been flat before and would
    // otherwise keep its 0.
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    if (m_perSourceDistanceModel)
      alSourcei(source, AL_DISTANCE_MODEL,
                settings.rolloff == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                             : AL_INVERSE_DISTANCE_CLAMPED);
  } else {
    // Relative to the listener, at its own position and without rolloff, the sound stays equally
    // loud wherever the listener goes.
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

void OpenAlAudioDevice::Play(VoiceHandle voice) {
  auto found = m_voices.find(voice);
  // A paused voice resumes where it was; one already playing starts again from the beginning.
  if (found != m_voices.end() && found->second) alSourcePlay(voice);
}

void OpenAlAudioDevice::Pause(VoiceHandle voice) {
  // Pausing only what plays leaves a stopped voice stopped.
  if (GetState(voice) == VoiceState::Playing) alSourcePause(voice);
}

void OpenAlAudioDevice::Stop(VoiceHandle voice) {
  if (!IsVoice(voice)) return;
  alSourceStop(voice);
  // Rewinding leaves the source in OpenAL's initial state, which GetState reports as Stopped, with
  // its position at 0.
  alSourceRewind(voice);
}

void OpenAlAudioDevice::SetPosition(VoiceHandle voice, double seconds) {
  // OpenAL rejects a negative offset, so such a position becomes the start of the clip.
  if (IsVoice(voice)) alSourcef(voice, AL_SEC_OFFSET, static_cast<float>(std::max(seconds, 0.0)));
}

double OpenAlAudioDevice::GetPosition(VoiceHandle voice) const {
  if (!IsVoice(voice)) return 0.0;
  ALfloat seconds = 0.0f;
  alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
  return seconds;
}

VoiceState OpenAlAudioDevice::GetState(VoiceHandle voice) const {
  if (!IsVoice(voice)) return VoiceState::Stopped;
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  return VoiceState::Stopped;
}

void OpenAlAudioDevice::SetListener(const ListenerSettings& listener) {
  alListener3f(AL_POSITION, listener.position.x, listener.position.y, -listener.position.z);
  // OpenAL takes both directions in one array, forward first, then up.
  const ALfloat orientation[6] = {listener.forward.x, listener.forward.y, -listener.forward.z,
                                  listener.up.x,      listener.up.y,      -listener.up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::max(listener.gain, 0.0f));
}

// OpenAL mixes on its own thread; per frame only the buffers of clips gone are swept, now
// and then.
void OpenAlAudioDevice::Update(float) {
  constexpr unsigned kUpdatesBetweenCollects = 120;
  // The sweep runs on every 120th call, about every two seconds at 60 frames per second.
  if (++m_updatesSinceCollect < kUpdatesBetweenCollects) return;
  m_updatesSinceCollect = 0;
  CollectBuffers();
}

}  // namespace engine
