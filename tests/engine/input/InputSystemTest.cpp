#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Records what a component sees of a button in each Update.
class ButtonWatcher : public Behaviour {
 public:
  std::string name;
  std::vector<std::string>* journal = nullptr;
  void Update() override {
    std::string seen = std::to_string(Time::FrameCount()) + ":";
    if (Input::GetButtonDown(name)) seen += "down ";
    if (Input::GetButton(name)) seen += "held ";
    if (Input::GetButtonUp(name)) seen += "up ";
    journal->push_back(seen);
  }
};

// Presses and releases a virtual button in the same Update, as a double-tap handler does.
class Tapper : public Behaviour {
 public:
  std::uint64_t frame = 0;
  void Update() override {
    if (Time::FrameCount() != frame) return;
    Input::SetButtonDown("ReturnCamera");
    Input::SetButtonUp("ReturnCamera");
  }
};

class InputSystemTest : public ::testing::Test {
 protected:
  InputSystem& input() { return t.world.GetService<InputSystem>(); }

  std::vector<std::string> journal;
  testing_support::TestWorld t;
};

TEST_F(InputSystemTest, AVirtualPressShowsAsWentDownForExactlyTheNextFrame) {
  auto* watcher = t.Create("Watcher")->AddComponent<ButtonWatcher>();
  watcher->name = "Fire";
  watcher->journal = &journal;
  ASSERT_TRUE(Input::RegisterVirtualButton("Fire"));

  t.Frame();                     // 1
  Input::SetButtonDown("Fire");  // fed while frame 1 is current
  t.Frames(2);                   // 2, 3
  Input::SetButtonUp("Fire");
  t.Frames(2);  // 4, 5
  EXPECT_THAT(journal, ElementsAre("1:", "2:down held ", "3:held ", "4:up ", "5:"));
}

TEST_F(InputSystemTest, APressAndReleaseInOneUpdateIsOneTapSeenNextFrame) {
  auto* tapper = t.Create("Tapper")->AddComponent<Tapper>();
  tapper->frame = 2;
  auto* watcher = t.Create("Watcher")->AddComponent<ButtonWatcher>();
  watcher->name = "ReturnCamera";
  watcher->journal = &journal;
  Input::RegisterVirtualButton("ReturnCamera");
  t.Frames(4);
  // "ReturnCamera" is also bound to keys by default: the virtual tap adds to them.
  EXPECT_THAT(journal, ElementsAre("1:", "2:", "3:down up ", "4:"));
}

TEST_F(InputSystemTest, AnyButtonEdgeCoversKeysAndVirtualButtonsForOneFrame) {
  ASSERT_TRUE(Input::RegisterVirtualButton("Fire"));
  std::vector<std::string> seen;
  auto frame = [&] {
    t.Frame();
    seen.push_back(std::string(input().AnyButtonDown() ? "down" : "") +
                   (input().AnyButtonUp() ? "up" : ""));
  };
  frame();
  Input::SetButtonDown("Fire");
  frame();
  frame();
  Input::SetButtonUp("Fire");
  frame();
  input().State().SetKey("space", true);
  frame();
  input().State().SetKey("space", false);
  frame();
  frame();
  EXPECT_THAT(seen, ElementsAre("", "down", "", "up", "down", "up", ""));
}

TEST_F(InputSystemTest, RegisteringANameTwiceIsReportedAndIgnored) {
  LogCapture capture;
  EXPECT_TRUE(input().RegisterVirtualButton("Horn"));
  EXPECT_FALSE(input().RegisterVirtualButton("Horn"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "There is already a virtual button named Horn registered."));
  EXPECT_TRUE(input().RegisterVirtualAxis("Steer"));
  EXPECT_FALSE(input().RegisterVirtualAxis("Steer"));
  EXPECT_TRUE(capture.Contains("There is already a virtual axis named Steer registered."));

  // The one registration still works, and unregistering ends it.
  input().SetButtonDown("Horn");
  t.Frame();
  EXPECT_TRUE(input().GetButton("Horn"));
  EXPECT_TRUE(input().UnregisterVirtualButton("Horn"));
  EXPECT_FALSE(input().UnregisterVirtualButton("Horn"));
  EXPECT_FALSE(input().GetButton("Horn"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Input button Horn is not set up"));

  // Pressing a name nobody registered is reported once and changes nothing.
  input().SetButtonDown("Horn");
  input().SetButtonDown("Horn");
  EXPECT_EQ(capture.Count("No virtual button named Horn is registered"), 1u);
  EXPECT_TRUE(input().RegisterVirtualButton("Horn"));
  t.Frame();
  EXPECT_FALSE(input().GetButton("Horn"));
}

TEST_F(InputSystemTest, KeyAxesMoveBySensitivityAndFallBackByGravity) {
  // The default "Horizontal": a/left negative, d/right positive, 3 units per second both
  // ways, snapping through zero. At 60 frames per second a frame moves it by 0.05.
  InputState& keys = input().State();
  keys.SetKey("d", true);
  t.Frame();
  EXPECT_NEAR(input().GetAxis("Horizontal"), 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(input().GetAxisRaw("Horizontal"), 1.0f);
  t.Frames(30);
  EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), 1.0f);

  keys.SetKey("d", false);
  keys.SetKey("Left", true);  // key names ignore letter case
  t.Frame();
  EXPECT_NEAR(input().GetAxis("Horizontal"), -0.05f, 1e-6f);  // snapped to 0 first

  keys.SetKey("right", true);  // both ways at once: no target, gravity pulls back
  t.Frames(2);
  EXPECT_NEAR(input().GetAxis("Horizontal"), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputSystemTest, AnalogAxesComeFromMouseMotionGamepadAndVirtualSticks) {
  InputState& devices = input().State();
  devices.AddMouseDelta({6, -2});
  devices.AddMouseDelta({4, 0});
  devices.SetGamepadAxis("leftx", 0.1f);  // inside the dead zone
  devices.SetGamepadAxis("lefty", 0.5f);  // SDL's y grows downward
  t.Frame();
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), -0.2f);
  EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), -0.5f);
  t.Frame();
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 0.0f);    // motion lasts one frame
  EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), -0.5f);  // a stick stays where it is

  // A virtual axis of the same name adds another source; the strongest value wins.
  input().RegisterVirtualAxis("Vertical");
  input().SetAxis("Vertical", 0.8f);
  EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), 0.8f);
  input().SetAxis("Vertical", 0.2f);
  EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), -0.5f);

  LogCapture capture;
  EXPECT_EQ(input().GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(input().GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(capture.Count("Input axis Throttle is not set up"), 1u);
}

TEST_F(InputSystemTest, ScriptedActionsHappenInTheFrameTheyAreDueIn) {
  auto* watcher = t.Create("Watcher")->AddComponent<ButtonWatcher>();
  watcher->name = "Jump";
  watcher->journal = &journal;
  input().RegisterVirtualButton("Jump");
  InputBindings bindings = InputBindings::Defaults();
  bindings.AddButton("Brake", {"space"});
  input().SetBindings(bindings);

  ScriptedInput& script = input().Script();
  script.PressButton(InputTrigger::AtFrame(2), "Jump")
      .ReleaseButton(InputTrigger::AtFrame(4), "Jump");
  script.PressKey(InputTrigger::AtTime(0.05), "space");  // frame 3 at 60 frames per second
  t.Frames(2);
  EXPECT_FALSE(input().GetButton("Brake"));
  t.Frame();
  EXPECT_TRUE(input().GetButtonDown("Brake"));
  t.Frames(2);
  EXPECT_EQ(script.PendingCount(), 0u);
  EXPECT_THAT(journal, ElementsAre("1:", "2:down held ", "3:held ", "4:up ", "5:"));
}

TEST_F(InputSystemTest, ExplicitFramesAndLateReadersAgree) {
  // The frame loop latches at the start of the frame; a reader that comes later, or a
  // frame nobody read, must not shift the edges.
  input().RegisterVirtualButton("Doors");
  input().SetButtonDown("Doors");
  t.world.AdvanceClock(0.02f);  // frame 1
  input().BeginFrame();
  EXPECT_TRUE(input().GetButtonDown("Doors"));
  input().SetButtonUp("Doors");
  t.world.AdvanceClock(0.02f);  // frame 2: nobody looks
  t.world.AdvanceClock(0.02f);  // frame 3
  EXPECT_FALSE(input().GetButton("Doors"));
  EXPECT_FALSE(input().GetButtonUp("Doors"));  // that edge belonged to frame 2
}

TEST_F(InputSystemTest, BindingsLoadFromAFileAndReportTheirFaults) {
  std::string path = ::testing::TempDir() + "input_bindings_test.json";
  {
    std::ofstream file(path);
    file << R"({"axes": [{"name": "Throttle", "negative": ["s", "spcae"], "positive": ["w"]},
                         {"name": "Look", "source": "mouse z"},
                         {"name": "Look", "source": "Mouse X", "sensitivity": 2}],
                "buttons": [{"keys": ["h"]}, {"name": "Horn", "keys": ["h", "gamepad a"]}]})";
  }
  LogCapture capture;
  ASSERT_TRUE(input().LoadBindingsFile(path));
  EXPECT_TRUE(capture.Contains(path + ": /axes/0/negative/1: unknown key name \"spcae\""));
  EXPECT_TRUE(capture.Contains(path + ": /axes/1/source: unknown analog source \"mouse z\""));
  EXPECT_TRUE(capture.Contains(path + ": /buttons/0: entry without a \"name\""));
  ASSERT_EQ(input().GetBindings().axes.size(), 2u);
  ASSERT_EQ(input().GetBindings().buttons.size(), 1u);

  input().State().SetKey("s", true);
  input().State().SetGamepadButton("A", true);
  input().State().AddMouseDelta({3, 0});
  t.Frame();
  EXPECT_LT(input().GetAxis("Throttle"), 0.0f);
  EXPECT_TRUE(input().GetButtonDown("Horn"));
  EXPECT_FLOAT_EQ(input().GetAxis("Look"), 6.0f);

  EXPECT_FALSE(input().LoadBindingsFile(path + ".missing"));
  EXPECT_EQ(input().GetBindings().axes.size(), 2u);  // kept
  std::remove(path.c_str());

  // The game's bindings come from the content folder.
  auto content = std::make_shared<MemoryContentSource>();
  content->Add("input/Bindings.json", R"({"buttons": [{"name": "Horn", "keys": ["k"]}]})");
  t.world.GetService<AssetDatabase>().SetContentSource(content);
  ASSERT_TRUE(input().LoadBindingsFromContent("input/Bindings.json"));
  EXPECT_TRUE(input().GetBindings().axes.empty());
  input().State().SetKey("k", true);
  t.Frame();
  EXPECT_TRUE(input().GetButton("Horn"));
}

}  // namespace
}  // namespace engine
