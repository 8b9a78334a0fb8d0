#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/DriveScript.h"
#include "app/runner/HeadlessDrive.h"

namespace {

using namespace Kovrail;
using Step = DriveScript::Step;

TEST(DriveScript, ReadsEveryWaitAndAction) {
  DriveScript script;
  std::string error;
  ASSERT_TRUE(DriveScript::Parse(R"([
      {"wait": {"seconds": 1.5}, "do": {"controller": -2}},
      {"wait": {"speedAbove": 30}}, {"wait": {"speedBelow": 0.1}}, {"wait": {"station": 4}},
      {"wait": {"leftStation": true}}, {"wait": {"doors": "Open"}, "do": "announcer"},
      {"do": {"horn": false}}, {"do": {"autopilot": true}}, {"do": "exitCab"}])",
                                 script, error))
      << error;
  ASSERT_EQ(script.Steps.size(), 9u);
  const Step& first = script.Steps[0];
  EXPECT_EQ(first.wait, DriveScript::WaitKind::Seconds);
  EXPECT_FLOAT_EQ(first.value, 1.5f);
  EXPECT_EQ(first.action, DriveScript::ActionKind::Controller);
  EXPECT_EQ(first.controller, -2);
  EXPECT_EQ(script.Steps[3].station, 4);
  EXPECT_EQ(script.Steps[5].doors, DoorState::Open);
  EXPECT_EQ(script.Steps[5].action, DriveScript::ActionKind::Announcer);
  EXPECT_EQ(script.Steps[6].action, DriveScript::ActionKind::Horn);
  EXPECT_FALSE(script.Steps[6].flag);
  EXPECT_TRUE(script.Steps[7].flag);
  EXPECT_EQ(script.Steps[8].action, DriveScript::ActionKind::ExitCab);
}

TEST(DriveScript, BadScriptsNameTheStepAndTheReason) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{}", "the script must be a JSON list of steps"},
      {"[", "the script is not valid JSON"},
      {R"([{"do": "doors"}, 5])", "step 2: a step must be an object"},
      {R"([{}])", "step 1: a step needs \"wait\" or \"do\""},
      {R"([{"do": "doors", "then": 1}])", "step 1: unknown key \"then\""},
      {R"([{"wait": {"minutes": 1}}])", "step 1: unknown wait \"minutes\""},
      {R"([{"wait": {"seconds": -1}}])", "step 1: \"seconds\" must be a number not below 0"},
      {R"([{"wait": {"seconds": 1, "speedAbove": 2}}])",
       "step 1: \"wait\" must be an object with one key"},
      {R"([{"wait": {"station": 0}}])", "step 1: \"station\" must be a station id"},
      {R"([{"wait": {"doors": "Moving"}}])", "step 1: \"doors\" must be \"Open\" or \"Closed\""},
      {R"([{"wait": {"leftStation": false}}])", "step 1: \"leftStation\" must be true"},
      {R"([{"do": "fly"}])", "step 1: unknown action \"fly\""},
      {R"([{"do": "controller"}])", "step 1: \"controller\" needs a value"},
      {R"([{"do": {"controller": 1.5}}])", "step 1: \"controller\" must be a whole"},
      {R"([{"do": {"horn": "on"}}])", "step 1: \"horn\" must be true or false"},
  };
  for (const auto& c : cases) {
    DriveScript script;
    std::string error;
    EXPECT_FALSE(DriveScript::Parse(c.text, script, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    EXPECT_TRUE(script.Steps.empty());
  }
}

TEST(HeadlessDriveOptions, ReadsTheCommandLine) {
  HeadlessDrive::Options options;
  bool headless = false;
  bool help = false;
  std::string error;
  ASSERT_TRUE(HeadlessDrive::ParseArguments(
      {"--headless",    "--line",      "2",          "--train", "M110",
       "--start",       "5",           "--seed",     "9",       "--max-time",
       "120",           "--ai-trains", "10",         "--fps",   "30",
       "--autopilot",   "--report",    "-",          "--trace", "t.csv",
       "--trace-every", "4",           "--data-dir", "/tmp/x",  "--quiet"},
      headless, options, help, error))
      << error;
  EXPECT_TRUE(headless);
  EXPECT_FALSE(help);
  EXPECT_EQ(options.line, "2");
  EXPECT_EQ(options.train, TrainType::Type_M110);
  EXPECT_EQ(options.startStation, 5);
  EXPECT_EQ(options.seed, 9u);
  EXPECT_DOUBLE_EQ(options.maxTime, 120.0);
  EXPECT_EQ(options.aiTrains, 10);
  EXPECT_FLOAT_EQ(options.fps, 30.0f);
  EXPECT_TRUE(options.autopilot && options.quiet);
  EXPECT_EQ(options.reportPath, "-");
  EXPECT_EQ(options.traceEvery, 4);
  EXPECT_EQ(options.dataDir, "/tmp/x");
}

TEST(HeadlessDriveOptions, RefusesBadOptions) {
  const std::vector<std::vector<std::string>> cases = {
      {"--train", "81-714"}, {"--start", "0"},     {"--seed", "-1"}, {"--max-time", "0"},
      {"--fps", "0.5"},      {"--ai-trains", "x"}, {"--line"},       {"--frobnicate"},
      {"--start", "70000"},  {"--report", ""},
  };
  for (const auto& arguments : cases) {
    HeadlessDrive::Options options;
    bool headless = false;
    bool help = false;
    std::string error;
    EXPECT_FALSE(HeadlessDrive::ParseArguments(arguments, headless, options, help, error))
        << arguments.front();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
