#include "engine/audio/OpenAlAudioDevice.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;

// 440 Hz over 1 s is a whole number of cycles, so the loop has no jump at its seam that could add
// crossings.
std::shared_ptr<engine::AudioClip> Sine(float hertz, int frequency, float seconds) {
  std::vector<float> samples(static_cast<std::size_t>(frequency * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hertz * static_cast<float>(i) /
                                 static_cast<float>(frequency));
  return engine::AudioClip::FromFloats("sine", 1, frequency, samples);
}

struct Recording {
  std::vector<float> mono;
  // Stays 0 if the file could not be opened, which the test takes as no recording.
  int rate = 0;
};

Recording ReadWave(const fs::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  Recording recording;
  if (!sound) return recording;
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(sound, frames.data(), info.frames);
  sf_close(sound);
  recording.rate = info.samplerate;
  // Samples are interleaved, so this stride keeps the first channel only.
  for (sf_count_t i = 0; i < info.frames; ++i) recording.mono.push_back(frames[i * info.channels]);
  return recording;
}

// Upward zero crossings per second over [from, to) seconds after the first audible sample.
double MeasuredPitch(const Recording& recording, double from, double to) {
  // Skips the silence before the clip starts; the threshold of 0.01 is far below the sine's peak
  // of 0.5.
  std::size_t start = 0;
  while (start < recording.mono.size() && std::abs(recording.mono[start]) < 0.01f) ++start;
  const auto first = start + static_cast<std::size_t>(from * recording.rate);
  const auto last =
      std::min(recording.mono.size(), start + static_cast<std::size_t>(to * recording.rate));
  int crossings = 0;
  for (std::size_t i = first + 1; i < last; ++i)
    if (recording.mono[i - 1] < 0.0f && recording.mono[i] >= 0.0f) ++crossings;
  // A sine crosses upward once per cycle: 176 crossings in 17640 samples at 44100 Hz give 440. A
  // recording that is silent or too short gives 0 and fails the comparison.
  return last > first ? crossings * recording.rate / static_cast<double>(last - first) : 0.0;
}

// OpenAL Soft's wave-file output stands in for a sound card: what the device mixes ends up
// in the file, in real time, so a pitch change made while playing must show in the recording.
TEST(OpenAlAudioDevice, PlaysIntoTheMixAndEndsClips) {
  // The process id keeps test runs at the same time out of each other's files.
  const fs::path folder =
      fs::temp_directory_path() / ("kovrail-openal-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path output = folder / "mix.wav";
  const fs::path config = folder / "alsoft.conf";
  // The temporary stream closes at the end of the statement, so the settings are on disk before
  // OpenAL reads them.
  std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << output.string() << "\n";
  ::setenv("ALSOFT_CONF", config.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);

  {
    std::string error;
    auto device = engine::OpenAlAudioDevice::Open(&error);
    ASSERT_NE(device, nullptr) << error;
    const engine::VoiceHandle voice = device->CreateVoice();
    ASSERT_NE(voice, 0u);
    device->SetClip(voice, Sine(440.0f, 44100, 1.0f));
    engine::VoiceSettings settings;
    // 0.7 s at pitch 1 and 0.7 s at pitch 2 use up about 2.1 s of a 1 s clip.
    settings.loop = true;
    device->Configure(voice, settings);
    device->Play(voice);
    EXPECT_EQ(device->GetState(voice), engine::VoiceState::Playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    settings.pitch = 2.0f;
    device->Configure(voice, settings);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    device->Stop(voice);
    EXPECT_EQ(device->GetState(voice), engine::VoiceState::Stopped);

    // A clip that ends by itself leaves its voice stopped at the start, as the null device does.
    device->SetClip(voice, Sine(440.0f, 22050, 0.05f));
    // Replaces the looping settings, without which the clip would not end.
    device->Configure(voice, {});
    device->Play(voice);
    // Gives the 50 ms clip about a second to end, so a stuck voice fails the test rather than
    // hanging it.
    for (int i = 0; i < 100 && device->GetState(voice) == engine::VoiceState::Playing; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device->GetState(voice), engine::VoiceState::Stopped);
    EXPECT_DOUBLE_EQ(device->GetPosition(voice), 0.0);
    device->DestroyVoice(voice);
  }

  const Recording recording = ReadWave(output);
  ASSERT_GT(recording.rate, 0) << "no recording at " << output;
  // Both windows keep well away from the change near 0.7 s and the stop near 1.4 s, since sleeps
  // may run long.
  const double before = MeasuredPitch(recording, 0.1, 0.5);
  const double after = MeasuredPitch(recording, 0.9, 1.2);
  EXPECT_NEAR(before, 440.0, 25.0);
  EXPECT_NEAR(after, 880.0, 50.0);
  fs::remove_all(folder);
}

// A mono 16-bit WAV file of the given samples.
std::string Wave(const std::vector<std::int16_t>& samples, int frequency) {
  std::string bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  bytes += "RIFF";
  put(36 + dataSize, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(frequency), 4);
  put(static_cast<std::uint32_t>(frequency) * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(dataSize, 4);
  for (std::int16_t sample : samples) put(static_cast<std::uint16_t>(sample), 2);
  return bytes;
}

// A sound read from a file lives once: in its file until first played, then in OpenAL's
// buffer, which stays for the next voice that plays it (no second decoding). The samples come
// back from the file if asked for. A sound made in code keeps its samples.
TEST(OpenAlAudioDevice, BufferedSoundsFromFilesKeepNoSamplesOfTheirOwn) {
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  std::string error;
  auto device = engine::OpenAlAudioDevice::Open(&error);
  if (!device) GTEST_SKIP() << "no OpenAL device: " << error;
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
  engine::World files;
  auto source = std::make_shared<engine::MemoryContentSource>();
  source->Add("sounds/Click.wav", Wave(samples, 8000));
  auto& assets = files.GetService<engine::AssetDatabase>();
  assets.SetContentSource(source);
  const auto read = assets.Load<engine::AudioClip>("sounds/Click.wav");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->AreSamplesReleased()) << "not played yet: left in the file";
  EXPECT_EQ(read->GetSamples(), samples.size());
  const auto made = Sine(440.0f, 8000, 0.01f);

  const engine::VoiceHandle voice = device->CreateVoice();
  ASSERT_NE(voice, 0u);
  device->SetClip(voice, read);
  EXPECT_TRUE(read->AreSamplesReleased());
  EXPECT_EQ(read->GetSamples(), samples.size());
  device->SetClip(voice, nullptr);
  device->SetClip(voice, read);
  EXPECT_TRUE(read->AreSamplesReleased()) << "played again from the buffer kept";
  device->Play(voice);
  EXPECT_EQ(device->GetState(voice), engine::VoiceState::Playing);
  device->SetClip(voice, made);
  EXPECT_FALSE(made->AreSamplesReleased());

  EXPECT_EQ(read->GetData(), samples);
  EXPECT_FALSE(read->AreSamplesReleased());
  device->DestroyVoice(voice);
}

}  // namespace
