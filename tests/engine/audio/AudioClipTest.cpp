/*
 * Checks that audio clips report the right length, channels and samples, whether built from floats
 * or decoded from file bytes. The input is made on the spot: WAV bytes are put together by hand,
 * Ogg bytes come from libsndfile's encoder by way of a temporary file. The decoding tests share a
 * fixture that skips them where clips cannot be decoded, while the test on samples in memory
 * always runs. The Ogg test needs the encoder itself, so it is compiled only with the sndfile
 * header.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef KOVRAIL_HAS_SNDFILE
#if __has_include(<sndfile.h>)
// Probed only when the build has not set the macro, so a value given on the command line wins.
#define KOVRAIL_HAS_SNDFILE 1
#else
#define KOVRAIL_HAS_SNDFILE 0
#endif
#endif
#if KOVRAIL_HAS_SNDFILE
#include <sndfile.h>
#endif

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/ReadContext.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// A 16-bit PCM WAV file, written by hand so that the decoder is checked against the format.
std::string Wav(int channels, int frequency, const std::vector<std::int16_t>& samples) {
  std::string out;
  // WAV numbers are stored low byte first; shifting gives that order on any host.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  // Counts all that follows this field: "WAVE" (4), the fmt chunk (8 + 16) and the data header (8)
  // make 36. With 100 samples it holds 236, in a string of 244 bytes.
  put32(36 + dataBytes);
  out += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(frequency));
  // Bytes per second, then bytes per frame: stereo at 8000 Hz gives 32000 and 4.
  put32(static_cast<std::uint32_t>(frequency * channels * 2));
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  out += "data";
  put32(dataBytes);
  for (std::int16_t sample : samples) put16(static_cast<std::uint16_t>(sample));
  return out;
}

TEST(AudioClip, SamplesInMemoryGiveLengthAndChannels) {
  std::vector<float> stereo(2 * 22050 + 1, 0.25f);  // one dangling sample is dropped
  stereo[0] = 2.0f;
  stereo[1] = -1.0f;
  auto clip = AudioClip::FromFloats("beep", 2, 22050, stereo);
  EXPECT_EQ(clip->GetName(), "beep");
  EXPECT_EQ(clip->GetChannels(), 2);
  EXPECT_EQ(clip->GetFrequency(), 22050);
  EXPECT_EQ(clip->GetSamples(), 22050u);
  EXPECT_DOUBLE_EQ(clip->GetLength(), 1.0);
  // Out of range input is clamped before scaling by 32767, so -1 gives -32767 and 0.25 (8191.75)
  // rounds to 8192.
  EXPECT_EQ(clip->GetData()[0], 32767) << "clipped";
  EXPECT_EQ(clip->GetData()[1], -32767);
  EXPECT_EQ(clip->GetData()[2], 8192);
  EXPECT_EQ(AudioClip().GetLength(), 0.0);
}

class AudioClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AudioClip::CanDecodeFiles()) GTEST_SKIP() << "built without libsndfile";
  }
};

TEST_F(AudioClipFiles, DecodesWav) {
  std::vector<std::int16_t> samples;
  // 8000 interleaved values make 4000 stereo frames, or 0.5 s. The peak of 29700 fits 16 bits, so
  // the decoded data can be compared exactly.
  for (int i = 0; i < 8000; ++i) samples.push_back(static_cast<std::int16_t>((i % 100) * 300));
  ReadContext context("horn.wav");
  auto clip = AudioClip::Decode(Wav(2, 8000, samples), context);
  ASSERT_NE(clip, nullptr) << (context.HasErrors() ? context.Errors()[0] : "");
  EXPECT_EQ(clip->GetChannels(), 2);
  EXPECT_EQ(clip->GetFrequency(), 8000);
  EXPECT_EQ(clip->GetSamples(), 4000u);
  EXPECT_DOUBLE_EQ(clip->GetLength(), 0.5);
  EXPECT_EQ(clip->GetData(), samples);
}

#if KOVRAIL_HAS_SNDFILE
// An Ogg Vorbis file made by libsndfile's encoder, read back through memory.
std::string Ogg(int frequency, double seconds) {
  std::string path = ::testing::TempDir() + "kovrail_clip_test.ogg";
  SF_INFO info{};
  info.samplerate = frequency;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // An empty string tells the caller that encoding failed.
  if (!file) return {};
  std::vector<float> tone(static_cast<std::size_t>(frequency * seconds));
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.05f * i);
  sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
  // Closing writes out what the encoder still holds, so it has to come before the file is read
  // back.
  sf_close(file);
  std::string bytes;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      bytes.append(buffer, n);
    std::fclose(in);
  }
  std::remove(path.c_str());
  return bytes;
}

TEST_F(AudioClipFiles, DecodesOggThroughTheAssetDatabase) {
  std::string ogg = Ogg(22050, 1.5);
  ASSERT_FALSE(ogg.empty());
  auto content = std::make_shared<MemoryContentSource>();
  content->Add("sounds/announce.ogg", ogg);
  content->Add("sounds/door.wav", Wav(1, 1000, std::vector<std::int16_t>(250)));
  testing_support::TestWorld t;
  AssetDatabase& assets = t.world.GetService<AssetDatabase>();
  assets.SetContentSource(content);

  auto clip = assets.Load<AudioClip>("sounds/announce.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetName(), "announce");
  EXPECT_EQ(clip->GetPath(), "sounds/announce.ogg");
  EXPECT_EQ(clip->GetFrequency(), 22050);
  EXPECT_NEAR(clip->GetLength(), 1.5, 1e-3);
  auto door = assets.Load<AudioClip>("sounds/door.wav");
  ASSERT_NE(door, nullptr);
  EXPECT_DOUBLE_EQ(door->GetLength(), 0.25);
}
#endif

TEST_F(AudioClipFiles, RefusesWhatIsNotSound) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string wav = Wav(1, 8000, std::vector<std::int16_t>(100));
  std::string tooManyChannels = wav;
  // Byte 22 is the low byte of the count: 12 bytes of RIFF header, 8 of chunk header and 2 of
  // format tag come before it.
  tooManyChannels[22] = 40;  // channel count
  const Case cases[] = {
      {"empty", ""},
      {"text", "this is no sound"},
      {"cut header", wav.substr(0, 20)},
      {"40 channels", tooManyChannels},
  };
  for (const Case& c : cases) {
    ReadContext context("bad.wav");
    // Silences the log only; errors are still collected in the context, as checked below.
    context.SetLogging(false);
    EXPECT_EQ(AudioClip::Decode(c.bytes, context), nullptr) << c.what;
    EXPECT_TRUE(context.HasErrors()) << c.what;
  }
}

}  // namespace
}  // namespace engine
