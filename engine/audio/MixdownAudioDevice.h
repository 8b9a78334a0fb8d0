#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/NullAudioDevice.h"

namespace engine {

// Plays like a sound card at the listener, into a mono WAV file instead of speakers: every
// playing voice's clip resampled by its pitch, times its gain, the distance fade of a
// positioned voice (as OpenAL's clamped distance models give it) and the master volume,
// summed without a limiter, so that what would clip on a sound card clips here too. Time is
// kept as NullAudioDevice keeps it. The headless runner writes a drive's mix with it
// (--wave), and a test judges the mix from the file and from the meter.
class MixdownAudioDevice final : public NullAudioDevice {
 public:
  static constexpr int kSampleRate = 22050;
  static constexpr float kMeterWindowSeconds = 0.5f;

  // The level each clip added to the mix (root mean square, full scale 1), per meter window.
  struct Meter {
    std::map<std::string, std::vector<float>> clips;
    std::vector<float> mix;
    float peak = 0.0f;                 // the largest sample, full scale 1
    std::uint64_t clippedSamples = 0;  // at or beyond full scale
    std::uint64_t samples = 0;
  };

  // Null with `error` set when the file cannot be written.
  static std::unique_ptr<MixdownAudioDevice> Create(const std::string& path, std::string& error);
  ~MixdownAudioDevice() override;

  std::string_view Name() const override { return "mixdown"; }
  bool PlacesVoices() const override { return true; }
  void Update(float unscaledDeltaTime) override;

  // Completes the file's header; later frames are not written. False when writing failed.
  bool Close();
  const Meter& GetMeter() const { return m_meter; }

 private:
  MixdownAudioDevice() = default;
  // Adds `frames` samples of the voice to m_buffer from its current position.
  void MixVoice(const Voice& voice, std::size_t frames);
  float DistanceGain(const VoiceSettings& settings) const;
  void WriteHeader(std::uint32_t dataBytes);
  void AddToMeter(const std::string& clip, double squares);
  void CloseMeterWindow();

  std::ofstream m_file;
  bool m_open = false;
  std::vector<float> m_buffer;
  double m_pendingFrames = 0.0;  // the part of a sample the frames so far left over
  std::uint64_t m_framesInWindow = 0;
  std::map<std::string, double> m_windowSquares;
  double m_windowMixSquares = 0.0;
  Meter m_meter;
};

}  // namespace engine
