/*
 * Mixes the playing voices into 16-bit mono samples and writes them to a WAV file as time
 * advances. Create opens the file with a provisional header, each Update turns elapsed time into
 * whole samples, has MixVoice add every playing voice to one buffer, measures and writes the sum,
 * and Close puts the final size into the header. The base class owns the voices and their
 * positions, and Update calls it last, so mixing starts from where each voice stood when the frame
 * began. Level metering runs alongside, in windows that the clips and the mix share.
 */
#include "engine/audio/MixdownAudioDevice.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBitsPerSample = 16;
// Samples are read by dividing by 32768, so that -32768 becomes exactly -1, but written by
// multiplying by 32767, because +1 times 32768 would not fit a signed 16-bit value.
constexpr float kFullScale = 32767.0f;

// Shifts the bytes out lowest first, so the file is the same whatever the byte order of the
// machine: 22050 (0x5622) in 4 bytes becomes 22 56 00 00.
void PutLittleEndian(std::ofstream& file, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The clip's sample at a whole index, its channels averaged, full scale 1.
float SampleAt(const AudioClip& clip, std::size_t index) {
  const int channels = clip.GetChannels();
  const std::int16_t* frame = clip.GetData().data() + index * static_cast<std::size_t>(channels);
  float sum = 0.0f;
  for (int c = 0; c < channels; ++c) sum += frame[c];
  return sum / (static_cast<float>(channels) * 32768.0f);
}

}  // namespace

std::unique_ptr<MixdownAudioDevice> MixdownAudioDevice::Create(const std::string& path,
                                                               std::string& error) {
  std::unique_ptr<MixdownAudioDevice> device(new MixdownAudioDevice());
  device->m_file.open(path, std::ios::binary | std::ios::trunc);
  if (!device->m_file) {
    error = "cannot write the sound mix to " + path;
    return nullptr;
  }
  device->m_open = true;
  // Holds the first 44 bytes for the header, so samples can be appended before their number is
  // known.
  device->WriteHeader(0);
  return device;
}

MixdownAudioDevice::~MixdownAudioDevice() { Close(); }

void MixdownAudioDevice::WriteHeader(std::uint32_t dataBytes) {
  constexpr std::uint32_t kBlockAlign = kBitsPerSample / 8;
  m_file.write("RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes: 36 plus the sample data.
  PutLittleEndian(m_file, kHeaderBytes - 8 + dataBytes, 4);
  m_file.write("WAVEfmt ", 8);
  PutLittleEndian(m_file, 16, 4);  // the format chunk's size
  PutLittleEndian(m_file, 1, 2);   // PCM
  PutLittleEndian(m_file, 1, 2);   // mono
  PutLittleEndian(m_file, kSampleRate, 4);
  PutLittleEndian(m_file, kSampleRate * kBlockAlign, 4);
  PutLittleEndian(m_file, kBlockAlign, 2);
  PutLittleEndian(m_file, kBitsPerSample, 2);
  m_file.write("data", 4);
  PutLittleEndian(m_file, dataBytes, 4);
}

bool MixdownAudioDevice::Close() {
  if (!m_open) return static_cast<bool>(m_file);
  m_open = false;
  // The last window is usually cut short; its levels are averaged over the frames it did get.
  if (m_framesInWindow > 0) CloseMeterWindow();
  const auto dataBytes = static_cast<std::uint32_t>(m_meter.samples * (kBitsPerSample / 8));
  m_file.seekp(0);
  WriteHeader(dataBytes);
  m_file.close();
  return !m_file.fail();
}

float MixdownAudioDevice::DistanceGain(const VoiceSettings& settings) const {
  // As the OpenAL device places voices: a mostly positioned sound is positioned.
  if (settings.spatialBlend < 0.5f) return 1.0f;
  // The lower bound keeps the division below from meeting a zero distance.
  const float near = std::max(settings.minDistance, 0.01f);
  const float far = std::max(settings.maxDistance, near);
  const float distance =
      std::clamp(glm::distance(settings.position, Listener().position), near, far);
  // With minDistance 1 and maxDistance 5, a voice 3 metres away gets 0.5 here and 1/3 from the
  // logarithmic fade, which stops falling at maxDistance (1/5) instead of reaching silence.
  if (settings.rolloff == AudioRolloffMode::Linear)
    return far > near ? 1.0f - (distance - near) / (far - near) : 1.0f;
  return near / distance;
}

void MixdownAudioDevice::MixVoice(const Voice& voice, std::size_t frames) {
  const AudioClip& clip = *voice.clip;
  const std::size_t length = clip.GetSamples();
  if (length == 0 || clip.GetFrequency() <= 0) return;
  const float gain = std::max(voice.settings.gain, 0.0f) * std::max(Listener().gain, 0.0f) *
                     DistanceGain(voice.settings);
  // A silent voice leaves before AddToMeter, so a clip gets no meter entry until it is first mixed
  // with some gain.
  if (gain <= 0.0f) return;
  const double start = voice.position * clip.GetFrequency();
  // Clip samples per output sample: an 11025 Hz clip at pitch 1 advances by 0.5, a 44100 Hz clip
  // at pitch 1.5 by 3.
  const double step = static_cast<double>(voice.settings.pitch) * clip.GetFrequency() / kSampleRate;
  const auto count = static_cast<double>(length);
  double squares = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    double at = start + step * static_cast<double>(i);
    if (voice.settings.loop) {
      at = std::fmod(at, count);
      // fmod keeps the sign of its first argument, so a position before the start is brought back
      // into the clip.
      if (at < 0.0) at += count;
    } else if (at < 0.0 || at >= count) {
      break;
    }
    const auto index = static_cast<std::size_t>(at);
    std::size_t next = index + 1;
    // The last sample blends into the first when looping, and into itself otherwise, so nothing is
    // read past the end.
    if (next >= length) next = voice.settings.loop ? 0 : index;
    const auto fraction = static_cast<float>(at - static_cast<double>(index));
    const float sample =
        gain * (SampleAt(clip, index) * (1.0f - fraction) + SampleAt(clip, next) * fraction);
    m_buffer[i] += sample;
    squares += static_cast<double>(sample) * sample;
  }
  AddToMeter(clip.GetName(), squares);
}

void MixdownAudioDevice::AddToMeter(const std::string& clip, double squares) {
  auto [entry, added] = m_windowSquares.try_emplace(clip, 0.0);
  entry->second += squares;
  // A clip first heard now was silent in the windows before.
  if (added) m_meter.clips[clip].assign(m_meter.mix.size(), 0.0f);
}

void MixdownAudioDevice::CloseMeterWindow() {
  const auto frames = static_cast<double>(m_framesInWindow);
  for (auto& [clip, squares] : m_windowSquares) {
    m_meter.clips[clip].push_back(static_cast<float>(std::sqrt(squares / frames)));
    // The entry stays with a sum of 0, so a clip that falls silent still gets a level in each
    // later window.
    squares = 0.0;
  }
  m_meter.mix.push_back(static_cast<float>(std::sqrt(m_windowMixSquares / frames)));
  m_windowMixSquares = 0.0;
  m_framesInWindow = 0;
}

void MixdownAudioDevice::Update(float unscaledDeltaTime) {
  m_pendingFrames += static_cast<double>(std::max(unscaledDeltaTime, 0.0f)) * kSampleRate;
  const auto frames = static_cast<std::size_t>(m_pendingFrames);
  // The fraction is carried over so that rounding never adds up to drift: frames of 1/60 s are
  // 367.5 samples long and come out as 367, then 368.
  m_pendingFrames -= static_cast<double>(frames);
  if (m_open && frames > 0) {
    m_buffer.assign(frames, 0.0f);
    for (const Voice& voice : Voices())
      if (voice.inUse && voice.state == VoiceState::Playing && voice.clip) MixVoice(voice, frames);
    std::vector<char> bytes(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      const float sample = m_buffer[i];
      const float magnitude = std::abs(sample);
      // Peak and clipping are taken before the clamp below, so the peak can exceed 1 and show by
      // how much the mix overshoots.
      m_meter.peak = std::max(m_meter.peak, magnitude);
      if (magnitude >= 1.0f) ++m_meter.clippedSamples;
      m_windowMixSquares += static_cast<double>(sample) * sample;
      const auto value =
          static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * kFullScale));
      bytes[2 * i] = static_cast<char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    m_file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_meter.samples += frames;
    m_framesInWindow += frames;
    // Checked once per Update, so a window holds at least 11025 frames and a long frame can make
    // it longer.
    if (m_framesInWindow >= static_cast<std::uint64_t>(kMeterWindowSeconds * kSampleRate))
      CloseMeterWindow();
  }
  // Runs after Close as well, so voices keep moving and ending when nothing is written any more.
  NullAudioDevice::Update(unscaledDeltaTime);
}

}  // namespace engine
