/*
 * Plays clips of constant level through a device that mixes into a WAV file, so the expected level
 * of each voice and of the sum can be worked out by hand. Time moves only through Update, which
 * the fixture calls in steps of a sixtieth of a second without waiting. The tests close the device
 * first and then read its meter and, in one case, the file itself.
 */
#include "engine/audio/MixdownAudioDevice.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace {

namespace fs = std::filesystem;
using engine::MixdownAudioDevice;

// The sample count is cut to a whole number: 0.25 seconds gives 5512 samples, not 5512.5.
std::shared_ptr<engine::AudioClip> Constant(const std::string& name, float value, float seconds) {
  std::vector<float> samples(static_cast<std::size_t>(22050 * seconds), value);
  return engine::AudioClip::FromFloats(name, 1, 22050, samples);
}

class MixdownAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time from writing to one file.
    path = fs::temp_directory_path() / ("kovrail-mixdown-" + std::to_string(::getpid()) + ".wav");
    std::string error;
    device = MixdownAudioDevice::Create(path.string(), error);
    ASSERT_NE(device, nullptr) << error;
  }
  void TearDown() override { fs::remove(path); }

  // Sets the clip and the settings before Play, so the voice is heard with them from its first
  // sample.
  engine::VoiceHandle Voice(std::shared_ptr<engine::AudioClip> clip,
                            engine::VoiceSettings settings) {
    const engine::VoiceHandle voice = device->CreateVoice();
    device->SetClip(voice, std::move(clip));
    device->Configure(voice, settings);
    device->Play(voice);
    return voice;
  }
  void Seconds(float seconds) {
    // The step count is truncated; 2 seconds make 120 updates.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) device->Update(1.0f / 60.0f);
  }

  fs::path path;
  std::unique_ptr<MixdownAudioDevice> device;
};

// Gains and the distance fade multiply, voices add up, and the file holds what was mixed.
TEST_F(MixdownAudioDeviceTest, SumsTheVoicesAtTheListenerIntoTheFile) {
  engine::VoiceSettings flat;
  flat.gain = 0.5f;
  flat.loop = true;
  Voice(Constant("flat", 0.4f, 0.3f), flat);  // 0.1 with the master volume below
  engine::VoiceSettings placed;
  placed.spatialBlend = 1.0f;
  placed.minDistance = 2.0f;
  placed.position = {0.0f, 0.0f, 8.0f};           // 4 times the near distance: a quarter
  Voice(Constant("placed", 0.4f, 5.0f), placed);  // 0.05
  engine::ListenerSettings listener;
  listener.gain = 0.5f;
  device->SetListener(listener);
  Seconds(2.0f);
  ASSERT_TRUE(device->Close());

  const MixdownAudioDevice::Meter& meter = device->GetMeter();
  EXPECT_EQ(meter.samples, 2u * MixdownAudioDevice::kSampleRate);
  // The flat voice gives 0.4 * 0.5 * 0.5 = 0.1 and the placed one 0.4 * 2/8 * 0.5 = 0.05, together
  // 0.15.
  EXPECT_NEAR(meter.peak, 0.15f, 1e-3f);
  EXPECT_EQ(meter.clippedSamples, 0u);
  ASSERT_EQ(meter.mix.size(), 4u) << "half-second windows";
  // Index 3 covers 1.5 to 2 seconds, long after the 0.3 second clip would have ended without
  // looping.
  EXPECT_NEAR(meter.clips.at("flat")[3], 0.1f, 1e-3f) << "the loop plays on";
  EXPECT_NEAR(meter.clips.at("placed")[3], 0.05f, 1e-3f);

  const auto wave = engine::AudioClip::LoadFile(path);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->GetFrequency(), MixdownAudioDevice::kSampleRate);
  ASSERT_EQ(wave->GetSamples(), meter.samples);
  // The samples are 16-bit integers, so dividing by 32767 brings them back to the meter's scale.
  EXPECT_NEAR(wave->GetData()[30000] / 32767.0f, 0.15f, 1e-3f);
}

// A clip that ends is heard to its end and no further; a clip that starts later shows as
// silence in the windows before; a sum beyond full scale is counted, not hidden.
TEST_F(MixdownAudioDeviceTest, EndsClipsAndCountsWhatClips) {
  engine::VoiceSettings once;
  Voice(Constant("short", 0.7f, 0.25f), once);
  Seconds(1.0f);
  engine::VoiceSettings loud;
  loud.loop = true;
  Voice(Constant("loud", 0.7f, 0.5f), loud);
  Voice(Constant("louder", 0.7f, 0.5f), loud);
  Seconds(1.0f);
  ASSERT_TRUE(device->Close());

  const MixdownAudioDevice::Meter& meter = device->GetMeter();
  ASSERT_EQ(meter.mix.size(), 4u);
  // A window holds the root mean square: 0.7 over half of it gives the root of 0.49 / 2, about
  // 0.495.
  EXPECT_NEAR(meter.clips.at("short")[0], 0.7f * std::sqrt(0.5f), 0.01f)
      << "a quarter second of two";
  EXPECT_EQ(meter.clips.at("short")[1], 0.0f);
  EXPECT_EQ(meter.clips.at("loud")[0], 0.0f);
  EXPECT_EQ(meter.clips.at("loud")[1], 0.0f);
  EXPECT_NEAR(meter.clips.at("loud")[2], 0.7f, 1e-3f);
  // Both loops together reach 1.4 throughout the second half, so one full second of samples is
  // counted. The peak is taken before any limiting.
  EXPECT_EQ(meter.clippedSamples, MixdownAudioDevice::kSampleRate);
  EXPECT_NEAR(meter.peak, 1.4f, 1e-3f);
}

// Failure is reported through a null device and an error text that includes the path.
TEST(MixdownAudioDevice, AFileThatCannotBeWrittenIsNamed) {
  std::string error;
  EXPECT_EQ(MixdownAudioDevice::Create("/nonexistent-folder/mix.wav", error), nullptr);
  EXPECT_EQ(error, "cannot write the sound mix to /nonexistent-folder/mix.wav");
}

}  // namespace
