// The sound of a whole drive as a player hears it: a scripted drive on the real first line
// written through the mixdown device to a WAV file, and the mix judged from the file and
// from the level each clip added to it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/HeadlessDrive.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/world/FPPlayer.h"

namespace {

namespace fs = std::filesystem;
using Kovrail::HeadlessDrive;
using Meter = engine::MixdownAudioDevice::Meter;

constexpr float kWindow = engine::MixdownAudioDevice::kMeterWindowSeconds;

float Decibels(float level) { return 20.0f * std::log10(std::max(level, 1e-9f)); }

// The power sum of these clips' levels in one meter window.
float LevelOf(const Meter& meter, const std::set<std::string>& clips, std::size_t window) {
  double power = 0.0;
  for (const auto& [clip, levels] : meter.clips)
    if (clips.count(clip) && window < levels.size())
      power += static_cast<double>(levels[window]) * levels[window];
  return static_cast<float>(std::sqrt(power));
}

float LoudestOf(const Meter& meter, const std::set<std::string>& clips) {
  float loudest = 0.0f;
  for (std::size_t window = 0; window < meter.mix.size(); ++window)
    loudest = std::max(loudest, LevelOf(meter, clips, window));
  return loudest;
}

// Speed and controller position at the start of each meter window, from the trace.
struct WindowState {
  float speed = 0.0f;
  int controller = 0;
  bool known = false;
};

std::vector<WindowState> ReadTrace(const fs::path& file, std::size_t windows) {
  std::vector<WindowState> states(windows);
  std::ifstream trace(file);
  std::string line;
  std::getline(trace, line);  // the header
  while (std::getline(trace, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 3) continue;
    const auto window = static_cast<std::size_t>(std::stod(cells[0]) / kWindow);
    if (window >= windows || states[window].known) continue;
    states[window] = {std::stof(cells[1]), std::stoi(cells[2]), true};
  }
  return states;
}

std::set<std::string> AnnouncerClips() {
  std::set<std::string> names;
  const fs::path folder = fs::path(KOVRAIL_SOURCE_DIR) / "content" / "sounds" / "announcer";
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) names.insert(entry.path().stem().string());
  return names;
}

class SoundMixDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("kovrail-mix-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  HeadlessDrive::Options Options(const std::string& script, double seconds) const {
    HeadlessDrive::Options options;
    options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
    options.quiet = true;
    options.line = "1";
    options.aiTrains = 0;
    options.seed = 7;
    options.maxTime = seconds;
    options.scriptPath = (folder / "script.json").string();
    std::ofstream(options.scriptPath) << script;
    return options;
  }

  fs::path folder;
};

// Standing with the brake held, the horn, the doors opened and closed again, then the
// autopilot takes the train to the next station and on (full traction, braking, the stop,
// its doors and the announcements).
TEST_F(SoundMixDrive, AWholeDriveIsBalancedAndNeverClips) {
  HeadlessDrive::Options options = Options(R"([
    {"do": {"controller": -1}},
    {"wait": {"seconds": 6}, "do": {"horn": true}},
    {"wait": {"seconds": 1.5}, "do": {"horn": false}},
    {"wait": {"seconds": 1}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "announcer"},
    {"wait": {"seconds": 10}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": {"autopilot": true}},
    {"wait": {"doors": "Open"}, "do": "announcer"}
  ])",
                                           150.0);
  options.wavePath = (folder / "mix.wav").string();
  options.tracePath = (folder / "trace.csv").string();
  options.traceEvery = 6;
  const HeadlessDrive::Result result = HeadlessDrive::Run(options);
  ASSERT_TRUE(result.ran) << result.error;
  const Meter& meter = result.mix;
  ASSERT_GE(meter.samples,
            static_cast<std::uint64_t>(149 * engine::MixdownAudioDevice::kSampleRate));

  // The file holds the whole mix, and no sample of it reaches full scale.
  const auto wave = engine::AudioClip::LoadFile(options.wavePath);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->GetFrequency(), engine::MixdownAudioDevice::kSampleRate);
  EXPECT_EQ(wave->GetSamples(), meter.samples);
  int peak = 0;
  double power = 0.0;
  for (std::int16_t sample : wave->GetData()) {
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
    power += static_cast<double>(sample) * sample;
  }
  EXPECT_LT(peak, 32767) << "a sample at full scale";
  EXPECT_EQ(meter.clippedSamples, 0u);
  EXPECT_GT(power, 0.0) << "a silent mix";

  // The traction motors: silent while the train stands, loud under full traction.
  const std::set<std::string> traction = {"engine_1", "engine_2", "engine_3"};
  const std::vector<WindowState> states = ReadTrace(options.tracePath, meter.mix.size());
  float standing = 0.0f;
  float fullTraction = 0.0f;
  std::size_t standingWindows = 0;
  std::size_t tractionWindows = 0;
  for (std::size_t window = 0; window < states.size(); ++window) {
    const WindowState& state = states[window];
    if (!state.known) continue;
    if (state.speed == 0.0f) {
      standing = std::max(standing, LevelOf(meter, traction, window));
      ++standingWindows;
    } else if (state.controller == 3 && state.speed > 20.0f) {
      fullTraction = std::max(fullTraction, LevelOf(meter, traction, window));
      ++tractionWindows;
    }
  }
  ASSERT_GT(standingWindows, 20u) << "the drive stood";
  ASSERT_GT(tractionWindows, 4u) << "the drive ran under full traction";
  const float tractionDb = Decibels(fullTraction);
  EXPECT_GT(tractionDb, -24.0f);
  EXPECT_LT(tractionDb, -6.0f);
  EXPECT_LE(Decibels(standing), tractionDb - 20.0f)
      << "traction heard at a standstill: " << Decibels(standing) << " dBFS";

  // Each of these is heard, at a level near the traction's; the compressor well below it.
  struct Expected {
    const char* what;
    std::set<std::string> clips;
    float lowest;  // dB relative to full traction
    float highest;
  };
  const Expected expected[] = {
      {"doors", {"door_open", "door_close"}, -12.0f, 3.0f},
      {"horn", {"horn"}, -6.0f, 3.0f},
      {"announcer", AnnouncerClips(), -12.0f, 0.0f},
      {"compressor", {"compressor"}, -30.0f, -10.0f},
  };
  for (const Expected& sound : expected) {
    const float level = Decibels(LoudestOf(meter, sound.clips)) - tractionDb;
    EXPECT_GE(level, sound.lowest) << sound.what << " is too quiet";
    EXPECT_LE(level, sound.highest) << sound.what << " is too loud";
  }
}

// The driver steps out onto the platform and back: the walking player's ears replace the
// cab's, never both at once.
TEST_F(SoundMixDrive, LeavingTheCabKeepsOneListener) {
  engine::LogCapture log;
  // The autopilot stops at the next station's platform; there the driver may leave.
  HeadlessDrive::Options options = Options(R"([
    {"wait": {"doors": "Open"}, "do": {"autopilot": false}},
    {"wait": {"seconds": 1}, "do": "exitCab"},
    {"wait": {"seconds": 3}, "do": "enterCab"},
    {"wait": {"seconds": 1}, "do": "exitCab"},
    {"wait": {"seconds": 1}, "do": "enterCab"}
  ])",
                                           120.0);
  options.autopilot = true;
  options.startStation = 3;
  int halfSecondsOnFoot = 0;  // looked at twice a second: a search of the scene is slow
  options.afterFrame = [&halfSecondsOnFoot](std::uint64_t frame) {
    if (frame % 30 == 0 && engine::World::Current().FindObjectOfType<Kovrail::FPPlayer>())
      ++halfSecondsOnFoot;
  };
  const HeadlessDrive::Result result = HeadlessDrive::Run(options);
  ASSERT_TRUE(result.ran) << result.error;
  EXPECT_GE(halfSecondsOnFoot, 6) << "the driver never left the cab";
  for (const engine::LogMessage& message : log.Messages())
    EXPECT_EQ(message.text.find("audio listeners"), std::string::npos) << message.text;
}

}  // namespace
