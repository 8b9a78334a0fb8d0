/*
 * Turns WAV and OGG bytes into interleaved 16-bit samples through libsndfile, and lets a clip drop
 * its samples and decode them again. LoadSound, registered for both extensions during static
 * initialisation, decodes a clip, gives it a path and an origin, then releases its samples.
 * DecodeAgain goes back through Decode and accepts the new data only if frames and channels match.
 * Without libsndfile, Decode reports an error and returns null, while FromFloats still works.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// The engine links libsndfile wherever its header is installed; a build may still turn the
// decoder off with KOVRAIL_HAS_SNDFILE=0.
#ifndef KOVRAIL_HAS_SNDFILE
#if __has_include(<sndfile.h>)
#define KOVRAIL_HAS_SNDFILE 1
#else
#define KOVRAIL_HAS_SNDFILE 0
#endif
#endif
#if KOVRAIL_HAS_SNDFILE
#include <sndfile.h>
#endif

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::AudioClip, "Engine.AudioClip", engine::Asset)

namespace engine {

void AudioClip::Reflect(TypeBuilder<AudioClip>&) {}

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// Decoded once here, so that a broken sound is reported at load and its length is exact, then
// left in its file until it is first played: the announcements of stations far down the line
// hold no memory meanwhile (a WAV file decodes in about the time it takes to read).
std::shared_ptr<Reflected> LoadSound(const AssetLoadRequest& request) {
  std::shared_ptr<AudioClip> clip = AudioClip::Decode(request.bytes, request.context);
  if (!clip) return nullptr;
  clip->SetPath(request.path);
  clip->SetName(std::filesystem::path(request.path).stem().string());
  clip->SetOrigin(request.database.Source());
  // Comes after SetPath because DecodeAgain reports under GetPath(). A clip whose file cannot be
  // read again keeps its samples, so the result can be ignored.
  clip->ReleaseSamples();
  return clip;
}

// The bool exists only so that its initialiser runs the lambda and registers the loaders.
[[maybe_unused]] const bool g_soundLoaders = [] {
  AssetDatabase::RegisterLoader(".wav", LoadSound);
  AssetDatabase::RegisterLoader(".ogg", LoadSound);
  return true;
}();

#if KOVRAIL_HAS_SNDFILE

// libsndfile reads through these from a block of memory.
struct MemoryFile {
  // A view, not a copy: the bytes must outlive the SNDFILE that reads them.
  std::string_view bytes;
  sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
  // SEEK_SET is the remaining case, with base 0. In a block of 1000 bytes, SEEK_END with offset
  // -100 gives 900, and with +50 it stops at 1000.
  sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? size : 0;
  // Keeping the position within 0..size means MemoryRead never computes a negative remainder.
  file->position = std::clamp<sf_count_t>(base + offset, 0, size);
  return file->position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  sf_count_t left = static_cast<sf_count_t>(file->bytes.size()) - file->position;
  // A read near the end is cut short: at position 990 of 1000, a request for 64 copies 10 bytes,
  // and the next one returns 0.
  sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
  std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(taken));
  file->position += taken;
  return taken;
}

// Fills the write slot of the callback table; the file is opened with SFM_READ, and 0 means
// nothing was written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

#endif

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency,
                     std::vector<std::int16_t> samples)
    : m_name(std::move(name)),
      m_channels(std::max(channels, 1)),
      m_frequency(std::max(frequency, 1)),
      m_data(std::move(samples)) {
  // Drops an incomplete last frame: 7 samples in stereo become 6, which makes 3 frames. The
  // channel count was raised to at least 1 above, so the division is valid.
  m_data.resize(m_data.size() - m_data.size() % static_cast<std::size_t>(m_channels));
  m_frames = m_data.size() / static_cast<std::size_t>(m_channels);
}

bool AudioClip::ReleaseSamples() const {
  if (m_samplesReleased) return true;
  if (!CanReadFileAgain()) return false;
  // Only the samples go; m_frames and m_channels stay, so the length is still known and
  // DecodeAgain has something to compare with.
  std::vector<std::int16_t>().swap(m_data);
  m_samplesReleased = true;
  return true;
}

void AudioClip::DecodeAgain() const {
  // Cleared first, so a failed attempt leaves the clip marked as not released, with empty data.
  m_samplesReleased = false;
  ReadContext context(GetPath());
  std::string bytes, reason;
  if (!ReadFileAgain(bytes, reason)) {
    context.Error("cannot be read again: " + reason);
    return;
  }
  std::shared_ptr<AudioClip> decoded = Decode(bytes, context);
  if (!decoded) return;
  // Equal frames and channels mean the new data has exactly the size that was released.
  if (decoded->m_frames != m_frames || decoded->m_channels != m_channels) {
    context.Error("the sound changed since it was loaded; not read again");
    return;
  }
  m_data = std::move(decoded->m_data);
}

std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, int channels, int frequency,
                                                 std::span<const float> samples) {
  std::vector<std::int16_t> converted(samples.size());
  std::transform(samples.begin(), samples.end(), converted.begin(), [](float sample) {
    // NaN needs its own case: std::clamp would pass it through, and lround has no defined result
    // for it.
    float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
    // Scaling is symmetric: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384, so -32768 is
    // not produced.
    return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
  });
  return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(converted));
}

bool AudioClip::CanDecodeFiles() { return KOVRAIL_HAS_SNDFILE != 0; }

// The clip comes back without a name; LoadSound and LoadFile set one, while DecodeAgain takes only
// the samples.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, ReadContext& context) {
#if KOVRAIL_HAS_SNDFILE
  MemoryFile memory{bytes};
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  // There is no handle to ask after a failed open, so sf_strerror gets null and describes that
  // last failure.
  if (!file) {
    context.Error(std::string("not a sound file (WAV or OGG): ") + sf_strerror(nullptr));
    return nullptr;
  }
  // Closes the handle on every return below. Being declared after `memory` and `io`, it is
  // destroyed before them, while the callbacks' data still exists.
  struct Closer {
    SNDFILE* file;
    ~Closer() { sf_close(file); }
  } closer{file};

  if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 ||
      info.samplerate > kMaxFrequency) {
    context.Error("sound of " + std::to_string(info.channels) + " channels at " +
                  std::to_string(info.samplerate) + " Hz; at most " + std::to_string(kMaxChannels) +
                  " channels and " + std::to_string(kMaxFrequency) + " Hz");
    return nullptr;
  }
  const std::size_t channels = static_cast<std::size_t>(info.channels);
  // The header's frame count is only a hint (and may be a lie): read until the data ends.
  std::vector<std::int16_t> samples;
  // The hint only sizes the reservation, and the cap keeps a false count from reserving more than
  // kMaxSamples.
  if (info.frames > 0)
    samples.reserve(std::min(static_cast<std::size_t>(info.frames) * channels, kMaxSamples));
  constexpr sf_count_t kChunkFrames = 4096;
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
  for (;;) {
    // Counts in frames, not samples: 4096 stereo frames fill 8192 elements of the chunk.
    sf_count_t read = sf_readf_short(file, chunk.data(), kChunkFrames);
    if (read <= 0) break;
    std::size_t count = static_cast<std::size_t>(read) * channels;
    // Tested before the insert, so the vector never grows past kMaxSamples.
    if (samples.size() + count > kMaxSamples) {
      context.Error("sound longer than " + std::to_string(kMaxSamples / channels) +
                    " samples per channel");
      return nullptr;
    }
    samples.insert(samples.end(), chunk.begin(),
                   chunk.begin() + static_cast<std::ptrdiff_t>(count));
  }
  // The loop ends the same way at the end of the data and on an error; this tells them apart, and
  // an error discards the samples read so far.
  if (sf_error(file) != SF_ERR_NO_ERROR) {
    context.Error(std::string("broken sound data: ") + sf_strerror(file));
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::string(), info.channels, info.samplerate,
                                     std::move(samples));
#else
  (void)bytes;
  context.Error("sound files cannot be decoded: this build has no libsndfile");
  return nullptr;
#endif
}

// Works without the asset database: the clip is named after the file ("Bell" for
// "sounds/Bell.wav") but gets no path or origin here, and its samples stay in memory.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  ReadContext context(file.string());
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    context.Error("cannot be opened");
    return nullptr;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::shared_ptr<AudioClip> clip = Decode(bytes, context);
  if (clip) clip->SetName(file.stem().string());
  return clip;
}

}  // namespace engine
