#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class ReadContext;

// A decoded sound: 16-bit samples, channels interleaved. Sound files (WAV, OGG) load
// through the asset database; synthesized sounds are made from samples in memory. A sound
// read from a file leaves its samples there until it is played and gives them up again once
// the sound device holds a copy; they are decoded from the file again whenever asked for.
class AudioClip : public Asset {
  KOVRAIL_TYPE(AudioClip)
  // Longer sounds are refused: a few bytes of header can claim hours of audio.
  static constexpr std::size_t kMaxSamples = std::size_t{64} << 20;  // all channels, 128 MB

  AudioClip() = default;
  // Channels and frequency below 1 count as 1; a last incomplete frame is dropped.
  AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
  // From samples in [-1, 1] (values outside are clipped).
  static std::shared_ptr<AudioClip> FromFloats(std::string name, int channels, int frequency,
                                               std::span<const float> samples);

  // Decodes a WAV or OGG file's bytes; problems are reported to the context and give nullptr.
  static std::shared_ptr<AudioClip> Decode(std::string_view bytes, ReadContext& context);
  // Reads and decodes a file outside the content folder (tools); problems are logged.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
  // False when this build has no sound file decoder: Decode then refuses every file.
  static bool CanDecodeFiles();

  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  int GetChannels() const { return m_channels; }
  int GetFrequency() const { return m_frequency; }  // samples per second per channel
  // Samples per channel.
  std::size_t GetSamples() const { return m_frames; }
  // Seconds.
  double GetLength() const {
    return m_frequency > 0 ? static_cast<double>(GetSamples()) / m_frequency : 0.0;
  }
  const std::vector<std::int16_t>& GetData() const {
    if (m_samplesReleased) DecodeAgain();
    return m_data;
  }
  // Frees the samples of a sound that can decode them from its file again (length, channels
  // and frequency stay known); false, and nothing freed, for a sound made in code. Const: the
  // sound is the same, only where its samples live changes.
  bool ReleaseSamples() const;
  bool AreSamplesReleased() const { return m_samplesReleased; }

 private:
  void DecodeAgain() const;

  std::string m_name;
  int m_channels = 1;
  int m_frequency = 44100;
  std::size_t m_frames = 0;  // samples per channel
  mutable std::vector<std::int16_t> m_data;
  mutable bool m_samplesReleased = false;
};

}  // namespace engine
