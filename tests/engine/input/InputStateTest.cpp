/*
 * Pins how InputState turns key, touch and mouse events into state per frame, how KeyNames brings
 * spellings to one form and how ScriptedInput hands out timed events. The state tests feed events
 * first, then call Frame(), which raises the frame count and latches, and only then read the
 * result. The clock is shared with the InputState, so a test can also let a frame pass without a
 * latch.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyNames.h"
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {

// Drives an InputState with a clock of its own, one Frame() per frame.
class InputStateTest : public ::testing::Test {
 protected:
  // The count goes up first, so that Latch gets the number of the frame that begins.
  void Frame() {
    ++clock.frameCount;
    state.Latch(clock.frameCount);
  }
  // Gives null when no touch has this id. The pointer leads into the state's own list, so it is
  // looked up again after each Frame().
  const Touch* Finger(int id) const {
    for (const Touch& touch : state.Touches())
      if (touch.fingerId == id) return &touch;
    return nullptr;
  }

  // Must stand before state, whose initialiser takes it.
  TimeState clock;
  InputState state{clock};
};

TEST_F(InputStateTest, ATouchBeginsMovesAndEndsOneFrameAtATime) {
  state.BeginTouch(4, {10, 10});
  Frame();
  ASSERT_NE(Finger(4), nullptr);
  EXPECT_EQ(Finger(4)->phase, TouchPhase::Began);
  EXPECT_TRUE(state.GetKeyDown("touch"));

  state.MoveTouch(4, {15, 10});
  state.MoveTouch(4, {20, 12});
  Frame();
  EXPECT_EQ(Finger(4)->phase, TouchPhase::Moved);
  // Both moves fall into one frame and add up: from 10, 10 to 20, 12 gives 10, 2, not just the
  // last step of 5, 2.
  EXPECT_EQ(Finger(4)->deltaPosition, glm::vec2(10, 2));
  Frame();
  EXPECT_EQ(Finger(4)->phase, TouchPhase::Stationary);
  EXPECT_TRUE(state.GetKey("touch"));

  state.EndTouch(4, {20, 12});
  Frame();
  EXPECT_EQ(Finger(4)->phase, TouchPhase::Ended);
  EXPECT_TRUE(state.GetKeyUp("touch"));
  Frame();
  EXPECT_TRUE(state.Touches().empty());
}

TEST_F(InputStateTest, ATapWithinOneFrameBeginsThenEndsAFrameLater) {
  state.BeginTouch(0, {5, 5});
  state.EndTouch(0, {6, 5});
  state.BeginTouch(1, {50, 50});  // another finger is not held up by the first
  Frame();
  EXPECT_EQ(Finger(0)->phase, TouchPhase::Began);
  EXPECT_EQ(Finger(1)->phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);
  // The delayed end keeps its own position 6, 5 instead of the 5, 5 where the touch began.
  EXPECT_EQ(Finger(0)->position, glm::vec2(6, 5));
  EXPECT_EQ(Finger(1)->phase, TouchPhase::Stationary);
}

TEST_F(InputStateTest, EdgesOfFramesNobodyLatchedAreDroppedButLevelsStay) {
  state.SetKey("w", true);
  state.AddMouseDelta({5, 5});
  state.SetMousePosition({100, 50});
  ++clock.frameCount;  // frame 1 runs without a latch
  Frame();             // frame 2
  EXPECT_TRUE(state.GetKey("W"));
  // The press and the motion were fed before frame 1, so frame 2 must not show them as new.
  EXPECT_FALSE(state.GetKeyDown("w"));
  EXPECT_EQ(state.MouseDelta(), glm::vec2(0, 0));
  EXPECT_EQ(state.MousePosition(), glm::vec2(100, 50));

  // Key repeat (a second press while held) makes no new edge.
  state.SetKey("w", true);
  Frame();
  EXPECT_FALSE(state.GetKeyDown("w"));
}

TEST(KeyNames, NamesInNormalFormAreRecognisedAsSuch) {
  for (const char* name :
       {"", "a", "left ctrl", "mouse 0", "gamepad dpup", "return", " a", "a ", "A", "Left Ctrl",
        "enter", "esc", "page up", "page down", "left control", "right control", "\tx", "f5"}) {
    // IsNormalized must be true exactly when Normalize would change nothing.
    EXPECT_EQ(KeyNames::IsNormalized(name), KeyNames::Normalize(name) == name)
        << '"' << name << '"';
  }
}

TEST_F(InputStateTest, KeysAreFoundByAnySpellingOfTheirName) {
  state.Push(InputEvent::Key("left ctrl", true));
  Frame();
  for (const char* name : {"left ctrl", "Left Ctrl", " left control ", "LEFT CONTROL"})
    EXPECT_TRUE(state.GetKey(name)) << name;
  EXPECT_FALSE(state.GetKey("right ctrl"));
}

TEST_F(InputStateTest, EdgesAreFoundByAnySpellingAndOnlyForTheirKeyAndDirection) {
  state.Push(InputEvent::Key("Enter", true));
  state.BeginTouch(1, {5, 5});  // a touch edge in the same frame is no key's edge
  Frame();
  for (const char* name : {"return", "Return", " enter ", "ENTER"}) {
    EXPECT_TRUE(state.GetKeyDown(name)) << name;
    EXPECT_FALSE(state.GetKeyUp(name)) << name;
  }
  EXPECT_FALSE(state.GetKeyDown("space"));
  EXPECT_TRUE(state.GetKeyDown("Touch"));

  // Pressed as "Enter" and released as "return": both must reach the same key, or it would stay
  // held.
  state.Push(InputEvent::Key("return", false));
  Frame();
  EXPECT_TRUE(state.GetKeyUp("Enter"));
  EXPECT_FALSE(state.GetKeyDown("Enter"));
  // The touch has not ended, so the key's release must not count for it.
  EXPECT_FALSE(state.GetKeyUp("touch"));
  Frame();
  EXPECT_FALSE(state.GetKeyUp("return"));
}

TEST(ScriptedInput, ReadsTimedActionsAndReportsBadOnes) {
  // Actions 3, 4 and 5, counted from 0, are faulty: an unknown key, no trigger and an unknown
  // phase. The other four are kept.
  nlohmann::json script = nlohmann::json::parse(R"({"actions": [
      {"frame": 3, "key": "space", "down": true},
      {"time": 0.5, "button": "ReturnCamera", "down": false},
      {"frame": 4, "touch": 1, "phase": "began", "position": [10, 20]},
      {"frame": 4, "key": "spcae", "down": true},
      {"key": "w", "down": true},
      {"frame": 5, "touch": 1, "phase": "lifted", "position": [10, 20]},
      {"frame": 6, "gamepadAxis": "leftx", "value": -1}]})");
  ScriptedInput scripted;
  ReadContext context("drive.json");
  context.SetLogging(false);
  scripted.Load(script, context);
  EXPECT_EQ(scripted.PendingCount(), 4u);
  ASSERT_EQ(context.Errors().size(), 3u);
  EXPECT_EQ(context.Errors()[0], "drive.json: /actions/3: unknown key name \"spcae\"");
  EXPECT_EQ(context.Errors()[1],
            "drive.json: /actions/4: an action needs exactly one of \"frame\" and \"time\"");
  EXPECT_EQ(context.Errors()[2], "drive.json: /actions/5/phase: unknown touch phase \"lifted\"");

  // The earliest triggers are frame 3 and time 0.5, so nothing is due yet.
  EXPECT_TRUE(scripted.TakeDue(2, 0.49).empty());
  // Frame 4 also brings the action for frame 3, so a skipped frame loses nothing, and a time is
  // due as soon as it is reached. Only the axis for frame 6 remains.
  std::vector<InputEvent> due = scripted.TakeDue(4, 0.5);
  ASSERT_EQ(due.size(), 3u);  // in the order they were written
  EXPECT_EQ(due[0].name, "space");
  EXPECT_EQ(due[1].kind, InputEvent::Kind::VirtualButton);
  EXPECT_EQ(due[2].kind, InputEvent::Kind::TouchBegin);
  EXPECT_EQ(due[2].vector, glm::vec2(10, 20));
  EXPECT_EQ(scripted.PendingCount(), 1u);
}

}  // namespace
}  // namespace engine
