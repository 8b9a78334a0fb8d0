// The program refuses a drive it cannot run as asked, before anything runs: each refusal's
// message and exit status, headless and in a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

// A folder of its own for each test process, named by process id so that parallel runs don't
// collide. Leftovers under the same name are cleared first. It supplies what the refusals need: a
// folder that exists, a plain file, and names that don't exist.
struct Scratch {
  Scratch()
      : folder(fs::temp_directory_path() / ("kovrail-refusal-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // program looks at it.
    std::ofstream(file) << "a file";
  }
  ~Scratch() { fs::remove_all(folder); }
  // Must stay declared before the file below, whose initializer reads it: members are initialized
  // in the order of declaration.
  fs::path folder;
  fs::path file = folder / "file.txt";
};

// Status 2 goes with an option value that is bad in itself, 3 with a well-formed choice that the
// line or the files cannot satisfy.
struct DriveRefusal {
  std::string arguments;
  int status;
  std::string message;
};

// The message may be any part of the output. Failures don't stop the test, so the remaining
// refusals of a table still run.
void ExpectRefused(const std::string& program, const DriveRefusal& refusal) {
  std::string output;
  const int status = RunProgram(program + " " + refusal.arguments, output);
  EXPECT_EQ(status, refusal.status) << refusal.arguments << ": " << output;
  EXPECT_NE(output.find(refusal.message), std::string::npos) << refusal.arguments << ": " << output;
}

TEST(DriveRefusal, HeadlessRefusesWhatTheLineOrTheFilesCannotTake) {
  const Scratch scratch;
  const std::string folder = scratch.folder.string();
  const std::string file = scratch.file.string();
  const DriveRefusal refusals[] = {
      {"--line 2 --train 81-717", 3, "kovrail: line 2 does not take the 81-717; it takes: M110"},
      {"--start 99", 3,
       "line 1 has no start station 99; its start stations are 1, 2, 3, 4, 5, 6, 7, 8"},
      {"--start 9", 3, "line 1 has no start station 9; its start stations are 1, 2, 3,"},
      {"--line 0", 2, "bad value for --line: 0 (expected N, lines are numbered from 1)"},
      {"--report " + folder, 3, "cannot write report " + folder + ": it is a folder"},
      {"--data-dir " + file, 3, "the data folder " + file + " is a file, not a folder"},
      {"--script " + folder, 3, "the script " + folder + " is a folder, not a JSON file"},
      {"--script " + folder + "/none.json", 3,
       "the script " + folder + "/none.json does not exist"},
      {"--content " + folder + "/none", 3, "the content folder " + folder + "/none does not exist"},
  };
  for (const DriveRefusal& refusal : refusals)
    ExpectRefused(KOVRAIL_GAME_PROGRAM " --headless --autopilot --quiet", refusal);
}

// The report's folder is checked before the drive: the trace, opened at the start of a
// drive, is never written.
TEST(DriveRefusal, HeadlessChecksTheReportBeforeTheDrive) {
  const Scratch scratch;
  const fs::path trace = scratch.folder / "trace.csv";
  // Scratch never creates "none", so the report has no folder to go in. The trace's folder does
  // exist, so only the order of the checks can keep the trace from being written.
  const std::string report = (scratch.folder / "none" / "report.json").string();
  ExpectRefused(KOVRAIL_GAME_PROGRAM " --headless --autopilot --quiet --trace " + trace.string(),
                {"--report " + report, 3,
                 "cannot write report " + report + ": the folder " +
                     (scratch.folder / "none").string() + " does not exist"});
  EXPECT_FALSE(fs::exists(trace));
}

// In a window the same choices are refused before the window opens, so without a display too.
TEST(DriveRefusal, TheGameInAWindowRefusesTheSameChoices) {
  const Scratch scratch;
  // Given explicitly so that these runs stay out of the player's own data folder.
  const std::string data = (scratch.folder / "data").string();
  const DriveRefusal refusals[] = {
      {"--data-dir " + data + " --line 2 --train 81-717", 3,
       "line 2 does not take the 81-717; it takes: M110"},
      {"--data-dir " + data + " --start 9", 3, "line 1 has no start station 9;"},
      {"--data-dir " + data + " --script " + scratch.folder.string(), 3, "is a folder"},
      {"--data-dir " + scratch.file.string(), 3, "is a file, not a folder"},
      {"--line 0", 2, "lines are numbered from 1"},
  };
  // Unsetting the variables hides any display the test was started under, and an inherited video
  // driver cannot stand in for one.
  for (const DriveRefusal& refusal : refusals)
    ExpectRefused("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " KOVRAIL_GAME_PROGRAM
                  " --quiet",
                  refusal);
}

}  // namespace
