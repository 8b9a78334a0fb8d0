/*
 * Parses short JSON scripts held in the test itself and checks what DriveScript::Parse makes of
 * them; no drive is run. One test reads a good script and looks at the fields of its steps, the
 * other goes through a table of bad scripts and the error expected for each. Steps are indexed
 * from 0 in the list but counted from 1 in the errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/DriveScript.h"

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
      {"do": {"horn": false}}, {"do": {"autopilot": true}}, {"do": "exitCab"},
      {"wait": {"seconds": 2}, "do": {"press": "PlayButton"}}])",
                                 script, error))
      << error;
  // A wrong count stops the test here, before the checks below index past the end of the list.
  ASSERT_EQ(script.Steps.size(), 10u);
  const Step& first = script.Steps[0];
  EXPECT_EQ(first.wait, DriveScript::WaitKind::Seconds);
  EXPECT_FLOAT_EQ(first.value, 1.5f);
  EXPECT_EQ(first.action, DriveScript::ActionKind::Controller);
  EXPECT_EQ(first.controller, -2);
  // Each index is the place of the step in the list above: the station wait comes fourth, so it is
  // Steps[3].
  EXPECT_EQ(script.Steps[3].station, 4);
  EXPECT_EQ(script.Steps[5].doors, DoorState::Open);
  EXPECT_EQ(script.Steps[5].action, DriveScript::ActionKind::Announcer);
  EXPECT_EQ(script.Steps[6].action, DriveScript::ActionKind::Horn);
  // The horn and the autopilot share this field. One is given false and the other true, so a
  // parser that left it at a fixed value would fail one of the two checks.
  EXPECT_FALSE(script.Steps[6].flag);
  EXPECT_TRUE(script.Steps[7].flag);
  EXPECT_EQ(script.Steps[8].action, DriveScript::ActionKind::ExitCab);
  EXPECT_EQ(script.Steps[9].action, DriveScript::ActionKind::Press);
  EXPECT_EQ(script.Steps[9].target, "PlayButton");
}

TEST(DriveScript, BadScriptsNameTheStepAndTheReason) {
  // Each text is paired with the start of its error, not always the whole of it: "must be a whole"
  // may go on after that.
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
      {R"([{"wait": {"shown": ""}}])", "step 1: \"shown\" must name a button"},
      {R"([{"wait": {"unscaledSeconds": "1"}}])",
       "step 1: \"unscaledSeconds\" must be a number not below 0"},
      {R"([{"wait": {"seconds": 1, "speedAbove": 2}}])",
       "step 1: \"wait\" must be an object with one key"},
      {R"([{"wait": {"station": 0}}])", "step 1: \"station\" must be a station id"},
      {R"([{"wait": {"doors": "Moving"}}])", "step 1: \"doors\" must be \"Open\" or \"Closed\""},
      {R"([{"wait": {"leftStation": false}}])", "step 1: \"leftStation\" must be true"},
      {R"([{"do": "fly"}])", "step 1: unknown action \"fly\""},
      {R"([{"do": "controller"}])", "step 1: \"controller\" needs a value"},
      {R"([{"do": {"controller": 1.5}}])", "step 1: \"controller\" must be a whole"},
      {R"([{"do": {"horn": "on"}}])", "step 1: \"horn\" must be true or false"},
      {R"([{"do": {"press": 3}}])", "step 1: \"press\" must name a button"},
      {R"([{"do": "press"}])", "step 1: \"press\" needs a value"},
  };
  for (const auto& c : cases) {
    DriveScript script;
    std::string error;
    EXPECT_FALSE(DriveScript::Parse(c.text, script, error)) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. A message that holds the expected text further on does not pass.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    // A failed parse must not hand over the steps read before the bad one. In the case with
    // "doors" followed by 5, the first step is good and the second is refused, and the list must
    // still be empty.
    EXPECT_TRUE(script.Steps.empty());
  }
}

}  // namespace
