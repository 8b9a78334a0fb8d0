/*
 * Records a scripted drive to a file, replays that file and compares the two runs by report and
 * trace; altered and damaged copies of the record are then replayed to see them differ or be
 * refused. The fixture gives each test a temporary folder holding the script, the record and the
 * traces. Record() has to come before Replay() of that record, since it is what writes the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/HeadlessDrive.h"
#include "game/drive/DriveRecord.h"
#include "tests/support/Files.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace fs = std::filesystem;
using namespace Kovrail;

// The time a run took on the clock differs between equal drives, so it is cut before reports are
// compared. This relies on the report having one key per line: a match drops the whole line, with
// whatever else stands on it.
std::string WithoutWallTime(const std::string& report) {
  std::istringstream lines(report);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.find("\"wallTime\"") == std::string::npos) kept += line + '\n';
  return kept;
}

// A scripted drive on the real first line with mistakes: the doors opened while running,
// again and again, until the fifth penalty fails it; the controller and the announcer are
// worked in between, with two computer trains on the line.
class DriveReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests of one process share the path, which TearDown clears between them.
    folder = fs::temp_directory_path() / ("kovrail-replay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    record = folder / "drive.kvrec";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before a drive opens it.
    std::ofstream(folder / "script.json") << R"([
      {"do": {"controller": 3}},
      {"wait": {"seconds": 4}, "do": "announcer"},
      {"wait": {"speedAbove": 15}, "do": "doors"},
      {"wait": {"doors": "Open"}, "do": {"controller": -2}},
      {"wait": {"seconds": 1}, "do": "doors"},
      {"wait": {"doors": "Closed"}, "do": {"controller": 2}},
      {"wait": {"speedAbove": 12}, "do": "doors"},
      {"wait": {"doors": "Open"}, "do": "doors"},
      {"wait": {"doors": "Closed"}, "do": "doors"},
      {"wait": {"doors": "Open"}, "do": "doors"},
      {"wait": {"doors": "Closed"}, "do": "doors"},
      {"wait": {"doors": "Open"}, "do": "doors"},
      {"wait": {"doors": "Closed"}, "do": "doors"}
    ])";
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(folder, ignored);
  }

  HeadlessDrive::Options Options() const {
    HeadlessDrive::Options options;
    options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
    options.quiet = true;
    options.line = "1";
    options.aiTrains = 2;
    options.seed = 11;
    // Ends the drive even if the penalties never come; the check of recorded.failed then tells the
    // two endings apart.
    options.maxTime = 120.0;
    return options;
  }

  // Records the scripted drive once; its record, report and trace.
  HeadlessDrive::Result Record() {
    HeadlessDrive::Options options = Options();
    options.scriptPath = (folder / "script.json").string();
    options.recordPath = record.string();
    options.tracePath = (folder / "recorded.csv").string();
    return HeadlessDrive::Run(options);
  }

  HeadlessDrive::Result Replay(const fs::path& file, const std::string& trace = "replayed.csv") {
    HeadlessDrive::Options options = Options();
    // The record decides the drive, whatever else the command line says.
    options.line = "2";
    // Line, seed and train count all differ from those in Options(), so a replay that took them
    // from here instead of from the record would not match the recorded drive.
    options.seed = 99;
    options.aiTrains = 0;
    options.replayPath = file.string();
    options.tracePath = (folder / trace).string();
    return HeadlessDrive::Run(options);
  }

  fs::path folder;
  fs::path record;
};

TEST_F(DriveReplay, ReplayOfAScriptedDriveWithMistakesGivesTheSameReportAndTrace) {
  const HeadlessDrive::Result recorded = Record();
  ASSERT_TRUE(recorded.ran) << recorded.error;
  ASSERT_TRUE(recorded.failed) << recorded.report;
  // The record is meant to hold control events with their frame and step, not the state of every
  // frame, so it has to stay small.
  EXPECT_LT(fs::file_size(record), 4096u);

  const HeadlessDrive::Result replayed = Replay(record);
  ASSERT_TRUE(replayed.ran) << replayed.error;
  EXPECT_TRUE(replayed.replayed);
  EXPECT_TRUE(replayed.identical) << replayed.replayVerdict;
  EXPECT_NE(replayed.replayVerdict.find("identical"), std::string::npos);
  EXPECT_EQ(WithoutWallTime(replayed.report), WithoutWallTime(recorded.report));
  EXPECT_EQ(ReadFile(folder / "replayed.csv"), ReadFile(folder / "recorded.csv"));

  // The replay really follows the record: the first door press moved to the next physics
  // step gives another drive.
  DriveRecord edited;
  std::string error;
  ASSERT_TRUE(DriveRecord::Read(record.string(), edited, error)) << error;
  auto doors = std::find_if(edited.events.begin(), edited.events.end(),
                            [](const ControlEvent& e) { return e.action == ControlAction::Doors; });
  ASSERT_NE(doors, edited.events.end());
  // Two frames of 1/60 s always hold the start of a new 0.02 s physics step.
  for (auto later = doors; later != edited.events.end(); ++later) {
    // Every event from the first door press on moves by the same amount, which keeps their order
    // and spacing. For example, frame 300 (5 s, step 250) becomes frame 302 (5.033 s), which lies
    // in step 251.
    later->frame += 2;
    later->step += 1;
  }
  const fs::path moved = folder / "moved.kvrec";
  // Encoding the changed events again gives a well-formed record, so the replay runs and differs
  // in its drive instead of being refused when it is read.
  WriteFile(moved, edited.Encode());
  // A trace name of its own keeps this run from writing over the traces of the earlier ones.
  const HeadlessDrive::Result other = Replay(moved, "moved.csv");
  ASSERT_TRUE(other.ran) << other.error;
  EXPECT_FALSE(other.identical);
  EXPECT_NE(other.replayVerdict.find("DIFFERS"), std::string::npos) << other.replayVerdict;
  EXPECT_NE(ReadFile(folder / "moved.csv"), ReadFile(folder / "recorded.csv"));
}

TEST_F(DriveReplay, BrokenNewerAndForeignRecordsAreRefusedWithTheirReason) {
  ASSERT_TRUE(Record().ran);
  const std::string bytes = ReadFile(record);
  DriveRecord foreign;
  std::string error;
  ASSERT_TRUE(DriveRecord::Decode(bytes, foreign, error)) << error;
  // Flipping one bit is enough to make the hash differ from that of the content in use. The record
  // goes through Encode() again below, so that the content is the reason given and not the
  // checksum.
  foreign.contentHash ^= 1;
  std::string newer = bytes;
  // The format version is read from byte 8. Nothing else is renewed, yet the reason must still be
  // the version and not the checksum.
  newer[8] = static_cast<char>(DriveRecord::kFormatVersion + 1);
  std::string edited = bytes;
  // One flipped bit in the middle leaves the length as it was, so only the checksum can give the
  // change away.
  edited[bytes.size() / 2] ^= 0x10;

  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"truncated", bytes.substr(0, bytes.size() - 9), "truncated"},
      {"edited", edited, "checksum"},
      {"newer", newer, "newer than this game reads"},
      {"foreign", foreign.Encode(), "recorded on other content"},
      {"not a record", "{\"steps\": []}", "not a drive record"},
  };
  for (const auto& c : cases) {
    const fs::path file = folder / "case.kvrec";
    WriteFile(file, c.bytes);
    const HeadlessDrive::Result result = Replay(file);
    // These checks do not stop the loop, so one failing case does not hide the rest; the case name
    // in the message tells which it was.
    EXPECT_FALSE(result.ran) << c.name;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.name << ": " << result.error;
    // The error has to name the file as well as the reason.
    EXPECT_NE(result.error.find(file.string()), std::string::npos)
        << c.name << ": " << result.error;
  }
  const HeadlessDrive::Result missing = Replay(folder / "missing.kvrec");
  EXPECT_NE(missing.error.find("does not exist"), std::string::npos) << missing.error;
}

}  // namespace
