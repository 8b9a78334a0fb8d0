/*
 * Checks that a drive's record survives storage in two ways: through encoding and decoding in
 * memory, and through the recorder, which writes files to a folder and thins them out. The second
 * test reads the newest file back with the same record type, so it also covers the path from
 * recorder to disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/DriveRecorder.h"

namespace {

namespace fs = std::filesystem;
using namespace Kovrail;

// What the binary form must carry exactly: signed and large values, unset options, and the
// frame lengths of a real clock bit for bit.
TEST(DriveRecord, EncodedRecordDecodesToTheSameFields) {
  DriveRecord record;
  record.contentHash = 0x0123456789abcdefull;
  // Above 2147483647, so a seed passed through a signed 32-bit field would come back negative.
  record.seed = 4000000000u;
  record.randomAtStart.words = {1u, 0xffffffffu, 3u, 4u};
  record.line = "scenes/Line2.json";
  record.scenePath = "scenes/Line2.json";
  record.train = TrainType::Type_M110;
  record.startStation = 7;
  record.fps = 0.0f;
  record.startedAt = 1798761600;
  record.end = DriveRecord::End::Failed;
  record.frames = 123456;
  record.simTime = 2057.75;
  record.penalties = 5;
  record.reportDigest = 42;
  // Two events share frame 90000, so their order has to survive as well as their fields; -3 checks
  // the sign.
  record.events = {{0, 0, ControlSource::Player, ControlAction::Controller, -3},
                   {90000, 75000, ControlSource::Autopilot, ControlAction::Doors, 0},
                   {90000, 75000, ControlSource::Script, ControlAction::Horn, 1}};
  // One third has no exact binary form, and the last value differs from 0.02f only in its lowest
  // bit. Rounding on the way would change them.
  record.frameSeconds = {0.0166f, 0.01671f, 1.0f / 3.0f, 0.0f, std::nextafter(0.02f, 1.0f)};

  DriveRecord decoded;
  std::string error;
  ASSERT_TRUE(DriveRecord::Decode(record.Encode(), decoded, error)) << error;
  EXPECT_EQ(decoded.contentHash, record.contentHash);
  EXPECT_EQ(decoded.seed, record.seed);
  EXPECT_EQ(decoded.randomAtStart, record.randomAtStart);
  EXPECT_EQ(decoded.line, record.line);
  EXPECT_EQ(decoded.train, record.train);
  EXPECT_EQ(decoded.startStation, 7);
  // Never set above, so it must come back unset and not as 0, which would be a real choice.
  EXPECT_FALSE(decoded.aiTrains.has_value());
  EXPECT_EQ(decoded.end, DriveRecord::End::Failed);
  EXPECT_EQ(decoded.frames, record.frames);
  EXPECT_EQ(decoded.simTime, record.simTime);
  EXPECT_EQ(decoded.events, record.events);
  ASSERT_EQ(decoded.frameSeconds.size(), record.frameSeconds.size());
  for (std::size_t i = 0; i < record.frameSeconds.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(decoded.frameSeconds[i]),
              std::bit_cast<std::uint32_t>(record.frameSeconds[i]));
}

// The folder of recent drives keeps the newest ones only.
TEST(DriveRecorder, KeepsTheNewestTwentyRecentDrives) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("kovrail-recent-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  {
    // The inner block ends the recorder's life before the folder is listed.
    engine::World world;
    auto& recorder = world.GetService<DriveRecorder>();
    DriveRecorder::Settings settings;
    settings.folder = folder;
    recorder.Configure(settings);
    for (int i = 0; i < 23; ++i) {
      recorder.BeginDrive();
      recorder.Record().startedAt = 1798761600 + i;
      recorder.Finish(DriveRecord::End::Finished);
      recorder.WriteInBackground();
      // Waiting in each round means one drive is stored before the next begins.
      EXPECT_TRUE(recorder.WaitForWrites().empty());
    }
  }
  const std::vector<fs::path> kept = DriveRecorder::RecentDrives(folder);
  ASSERT_EQ(kept.size(), DriveRecorder::kKeptDrives);
  DriveRecord newest;
  std::string error;
  ASSERT_TRUE(DriveRecord::Read(kept.front().string(), newest, error)) << error;
  // i runs from 0 to 22, so the last drive carries the highest start time, and the list puts it at
  // the front.
  EXPECT_EQ(newest.startedAt, 1798761600 + 22);
  fs::remove_all(folder);
}

}  // namespace
