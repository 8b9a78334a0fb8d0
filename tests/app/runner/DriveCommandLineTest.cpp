/*
 * Passes argument lists straight to DriveCommandLine::Parse and checks either the values it fills
 * in or the error text it leaves, without launching the program. Options that both ways of running
 * share land in values.drive, while the window's own land beside it in the same Values. Each list
 * is parsed into a fresh Values and error string, so nothing left from one list can hide a fault
 * in the next. The help texts are checked by searching them for option names.
 */
#include "app/runner/DriveCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kovrail;
using Program = DriveCommandLine::Program;

TEST(DriveCommandLine, ReadsTheHeadlessCommandLine) {
  DriveCommandLine::Values values;
  std::string error;
  // The list starts at the first option, with no program name before it. A failed parse ends the
  // test here, since the checks below would then read values that mean nothing.
  ASSERT_TRUE(DriveCommandLine::Parse(
      {"--headless",    "--line",      "2",          "--train", "M110",
       "--start",       "5",           "--seed",     "9",       "--max-time",
       "120",           "--ai-trains", "10",         "--fps",   "30",
       "--autopilot",   "--report",    "-",          "--trace", "t.csv",
       "--trace-every", "4",           "--data-dir", "/tmp/x",  "--quiet"},
      values, error))
      << error;
  const HeadlessDrive::Options& options = values.drive;
  EXPECT_TRUE(values.headless);
  EXPECT_FALSE(values.help);
  EXPECT_EQ(options.line, "2");
  EXPECT_EQ(options.train, TrainType::Type_M110);
  EXPECT_EQ(options.startStation, 5);
  EXPECT_EQ(options.seed, 9u);
  EXPECT_DOUBLE_EQ(options.maxTime, 120.0);
  EXPECT_EQ(options.aiTrains, 10);
  EXPECT_FLOAT_EQ(options.fps, 30.0f);
  EXPECT_TRUE(options.autopilot && options.quiet);
  // A lone "-" is taken as the value of --report, though it starts like an option.
  EXPECT_EQ(options.reportPath, "-");
  EXPECT_EQ(options.traceEvery, 4);
  EXPECT_EQ(options.dataDir, "/tmp/x");
}

// The options both ways share read the same in a window; the window's own go to its values.
TEST(DriveCommandLine, ReadsTheWindowsCommandLine) {
  DriveCommandLine::Values values;
  std::string error;
  ASSERT_TRUE(DriveCommandLine::Parse(
      {"--line", "1", "--seed", "7", "--size", "640x360", "--screenshot-at", "2.5:a.png",
       "--quit-after", "3", "--autopilot", "--script", "s.json"},
      values, error))
      << error;
  EXPECT_FALSE(values.headless);
  EXPECT_TRUE(values.seeded);
  EXPECT_EQ(values.drive.seed, 7u);
  EXPECT_FALSE(values.drive.train.has_value()) << "no train named: the line's own";
  EXPECT_TRUE(values.sized);
  // "640x360" is split at the x: 640 becomes the width and 360 the height.
  EXPECT_EQ(values.window.width, 640);
  EXPECT_EQ(values.window.height, 360);
  // "2.5:a.png" is split at the colon into the time 2.5 and the file a.png. The size is asserted
  // first because indexing an empty list would be undefined.
  ASSERT_EQ(values.screenshots.size(), 1u);
  EXPECT_DOUBLE_EQ(values.screenshots[0].at, 2.5);
  EXPECT_EQ(values.screenshots[0].file, "a.png");
  EXPECT_EQ(values.quitAfter, 3.0);
  EXPECT_TRUE(values.drive.autopilot);
  EXPECT_EQ(values.drive.scriptPath, "s.json");
}

TEST(DriveCommandLine, RefusesBadOptionsByName) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // Each list has one fault. Some values are malformed or out of range, and "00" is refused like
  // "0", so the number counts and not its spelling. The last three lists hold good values that are
  // refused only because the option belongs to the other way of running.
  const Case cases[] = {
      {{"--headless", "--train", "81-714"}, "bad value for --train: 81-714"},
      {{"--headless", "--start", "0"}, "bad value for --start: 0"},
      {{"--headless", "--start", "70000"}, "bad value for --start"},
      {{"--headless", "--seed", "-1"}, "bad value for --seed"},
      {{"--headless", "--max-time", "0"}, "bad value for --max-time"},
      {{"--headless", "--fps", "0.5"}, "bad value for --fps"},
      {{"--headless", "--ai-trains", "x"}, "bad value for --ai-trains"},
      {{"--headless", "--report", ""}, "bad value for --report"},
      {{"--headless", "--line", "0"}, "lines are numbered from 1"},
      {{"--line", "00"}, "lines are numbered from 1"},
      {{"--headless", "--line"}, "--line needs a value"},
      {{"--headless", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--headless", "--size", "640x360"}, "--size works only in a window"},
      {{"--report", "r.json"}, "--report works only with --headless"},
      {{"--fps", "30"}, "--fps works only with --headless"},
  };
  for (const Case& c : cases) {
    DriveCommandLine::Values values;
    std::string error;
    // Every list has at least two entries, so arguments[1] exists to label a failure.
    EXPECT_FALSE(DriveCommandLine::Parse(c.arguments, values, error)) << c.arguments[1];
    EXPECT_NE(error.find(c.message), std::string::npos) << c.arguments[1] << ": " << error;
  }
}

// Each way lists its own options and the exit statuses, and none of the other's.
TEST(DriveCommandLine, UsageListsEachProgramsOwnOptions) {
  const std::string headless = DriveCommandLine::Usage(Program::Headless);
  const std::string desktop = DriveCommandLine::Usage(Program::Desktop);
  for (const char* shared : {"--line N", "--train", "--start", "--seed", "--autopilot", "--script",
                             "--data-dir", "--content", "--quiet", "Exit status"}) {
    EXPECT_NE(headless.find(shared), std::string::npos) << shared;
    EXPECT_NE(desktop.find(shared), std::string::npos) << shared;
  }
  // The search is for a substring, so the absence of "--trace" from the window's text rules out
  // "--trace-every" as well.
  for (const char* own : {"--report", "--trace", "--max-time", "--fps"}) {
    EXPECT_NE(headless.find(own), std::string::npos) << own;
    EXPECT_EQ(desktop.find(own), std::string::npos) << own;
  }
  for (const char* own : {"--screenshot-at", "--size", "--controls", "--quit-after"}) {
    EXPECT_NE(desktop.find(own), std::string::npos) << own;
    EXPECT_EQ(headless.find(own), std::string::npos) << own;
  }
  EXPECT_NE(headless.find("a temporary store"), std::string::npos);
  EXPECT_NE(desktop.find("the player's data folder"), std::string::npos);
}

}  // namespace
