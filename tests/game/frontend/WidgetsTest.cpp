/*
 * Drives the frontend widgets in a small test world: a fixture builds objects, advances whole
 * frames and reads the resulting fill, colour, text, alpha or layout back from the components.
 * Tweens are sampled after a set number of frames at 60 per second, so the times in the tests are
 * really frame counts. Log messages act both as input, for the two message collectors, and as
 * evidence, for the fill tween's error.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/BlinkingGraphic.h"
#include "game/frontend/Debugger.h"
#include "game/frontend/Logger.h"
#include "game/frontend/RouteNumber.h"
#include "game/frontend/UITween.h"
#include "tests/support/TestWorld.h"

namespace {

using Kovrail::UI::AnimatedButton;

// The 0.02 tolerance, about five steps of an 8-bit channel, absorbs tween rounding; alpha is
// compared as well.
void ExpectColorNear(const engine::Color& actual, const engine::Color& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 0.02f) << "channel " << i;
}

// Members are built in this order and torn down in reverse, so the capture is in place before the
// world starts and outlasts its teardown.
struct WidgetsTest : ::testing::Test {
  engine::LogCapture log;
  testing_support::TestWorld t;
  engine::PointerEventData pointer;

  // Adding 0.5 before the cast rounds to the nearest frame: 0.5 s gives 30.5, cut to 30 frames,
  // and 0.6 s gives 36.
  void Seconds(float seconds) { t.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(WidgetsTest, AnimatedButtonFillsUnderThePointerUnlessSelected) {
  engine::GameObject* object = t.Create("Button");
  auto* fill = object->AddComponent<engine::Image>();
  auto* button = object->AddComponent<AnimatedButton>();
  button->FilImage = fill;
  button->NormallFillValue = 0.2f;
  button->HoverFillValue = 0.9f;
  button->SelectedColor = {0.0f, 1.0f, 0.0f, 1.0f};
  fill->SetFillAmount(0.2f);

  button->OnPointerEnter(pointer);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.9f);

  // Set from inside the handler, so it shows that the button is already selected when OnClick
  // fires, not just after the click returns.
  bool selectedInHandler = false;
  auto subscription = button->OnClick.Subscribe([&] { selectedInHandler = button->IsSelected(); });
  button->OnPointerClick(pointer);
  EXPECT_TRUE(selectedInHandler);
  button->OnPointerExit(pointer);  // a selected button keeps its fill
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.9f);
  ExpectColorNear(fill->GetColor(), button->SelectedColor);

  // The pointer left earlier, so deselecting must bring the fill down to 0.2 by itself, without a
  // second exit event.
  button->Deselect();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.2f);
  ExpectColorNear(fill->GetColor(), button->NormalColor);
}

TEST_F(WidgetsTest, AnimatedButtonMovesWhileTheGameIsPaused) {
  auto* fill = t.Create("Button")->AddComponent<engine::Image>();
  auto* button = fill->GetGameObject().AddComponent<AnimatedButton>();
  button->FilImage = fill;
  fill->SetFillAmount(0.0f);
  // With scaled time stopped, the fill can reach the hover value only if the tween runs on
  // unscaled time.
  engine::Time::SetTimeScale(0.0f);
  button->OnPointerEnter(pointer);
  Seconds(0.5f);
  // The scale is set through a static call rather than on this fixture's world, so it is put back
  // before the check.
  engine::Time::SetTimeScale(1.0f);
  EXPECT_FLOAT_EQ(fill->GetFillAmount(), button->HoverFillValue);
}

TEST_F(WidgetsTest, RouteNumberShowsTensAndUnits) {
  engine::GameObject* object = t.Create("RouteNumber");
  auto* tens = t.Create("Tens")->AddComponent<engine::Text>();
  auto* units = t.Create("Units")->AddComponent<engine::Text>();
  auto* display = object->AddComponent<RouteNumber>();
  display->RouteNumberTexts = {tens, units};
  // Tens are the number divided by 10 and may run to two digits: 123 gives "12" and "3", while 7
  // is padded to "0" and "7".
  const struct {
    int number;
    const char* tens;
    const char* units;
  } cases[] = {{7, "0", "7"}, {42, "4", "2"}, {123, "12", "3"}, {0, "0", "0"}};
  for (const auto& c : cases) {
    display->SetRouteNumber(c.number);
    EXPECT_EQ(tens->GetText(), c.tens) << c.number;
    EXPECT_EQ(units->GetText(), c.units) << c.number;
  }
  // Cleared is not the same as zero: both texts go blank, where route 0 shows "0" and "0".
  display->ClearRouteNumber();
  EXPECT_EQ(tens->GetText(), "");
  EXPECT_EQ(units->GetText(), "");
}

TEST_F(WidgetsTest, BlinkFlashesHalfTheCountRoundedUp) {
  engine::GameObject* object = t.Create("Penalties");
  auto* text = object->AddComponent<engine::Text>();
  const engine::Color white(1.0f);
  text->SetColor(white);
  auto* blink = object->AddComponent<Kovrail::UI::BlinkingGraphic>();
  blink->BlinkCount = 3;
  blink->BlinkTime = 0.6f;  // each colour change 0.1 s: BlinkTime / 6
  blink->StartBlink();
  // Two flashes: red at 0.1 and 0.3 s, white again at 0.2 and 0.4 s.
  const struct {
    // Frames to run since the previous check; 6 frames at 60 per second are one 0.1 s colour
    // change.
    int frames;
    bool red;
  } checks[] = {{6, true}, {6, false}, {6, true}, {6, false}};
  for (const auto& check : checks) {
    t.Frames(check.frames);
    ExpectColorNear(text->GetColor(), check.red ? blink->BlinkColor : white);
  }
  // Half a second after the last change the text must still rest on its own colour.
  t.Frames(30);
  ExpectColorNear(text->GetColor(), white);
}

TEST_F(WidgetsTest, FadeTweenAddsAWidgetGroupAndFillTweenNeedsAnImage) {
  engine::GameObject* panel = t.Create("Panel");
  auto* fade = panel->AddComponent<Kovrail::UI::UITween>();
  fade->Duration = 0.5f;
  // The x components give the alpha range here, from 0 to 1.
  fade->FromPosition = {0.0f, 0.0f, 0.0f};
  fade->ToPosition = {1.0f, 0.0f, 0.0f};
  fade->Run();
  // Read before a frame has run: the group must exist, and be set to the starting alpha, as soon
  // as Run returns.
  auto* group = panel->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);

  auto* fill = t.Create("NoImage")->AddComponent<Kovrail::UI::UITween>();
  fill->TweenType = Kovrail::UI::TweenType::FillAmount;
  fill->Run();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Target Object has no Image component attached!"));
}

TEST_F(WidgetsTest, DebuggerHoldsTheLastMessagesAndListsAllButTheOldest) {
  auto* debugger = t.Create("Debugger")->AddComponent<Debugger>();
  // Eleven messages against room for ten push out "message 1"; the last is a warning so that its
  // colour can be told from the rest.
  for (int i = 1; i <= 11; ++i)
    i == 11 ? engine::Log::Warning("message 11")
            : engine::Log::Info("message " + std::to_string(i));
  ASSERT_EQ(debugger->Messages().size(), 10u);
  EXPECT_EQ(debugger->Messages().front().LogString, "message 2");

  EXPECT_TRUE(debugger->GetLayout(1280, 720).labels.empty());  // folded
  debugger->ToggleWindow();
  const Debugger::Layout layout = debugger->GetLayout(1280, 720);
  // Labels run from newest to oldest and skip the oldest one held: 11 down to 3, with "message 2"
  // stored but not listed.
  ASSERT_EQ(layout.labels.size(), 9u);
  EXPECT_NE(layout.labels.front().text.find("] message 11"), std::string::npos);
  EXPECT_EQ(layout.labels.front().color, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_NE(layout.labels.back().text.find("] message 3"), std::string::npos);
  EXPECT_EQ(layout.labels.back().color, engine::Color(1.0f));
  // For 1280 by 720, the width is 0.45 of the screen, x leaves equal margins of 352 on both sides,
  // and y is three quarters of the way down.
  EXPECT_FLOAT_EQ(layout.width, 576.0f);
  EXPECT_FLOAT_EQ(layout.x, 640.0f - 288.0f);
  EXPECT_FLOAT_EQ(layout.y, 540.0f);
}

TEST_F(WidgetsTest, OnlyTheFirstLoggerStaysAndItKeepsEveryMessage) {
  auto* first = t.Create("Logger")->AddComponent<Kovrail::Logger>();
  engine::GameObject* second = t.Create("Logger2");
  // The Ref turns false once its object is destroyed, which the raw pointer could not tell.
  const engine::Ref<engine::GameObject> secondAlive(second);
  second->AddComponent<Kovrail::Logger>();
  t.Frame();
  EXPECT_FALSE(secondAlive);
  EXPECT_EQ(Kovrail::Logger::Instance, first);
  engine::Log::Error("the brakes failed");
  const std::string text = first->Log();
  EXPECT_NE(text.find("] [Error] the brakes failed\n"), std::string::npos) << text;
  t.world.DestroyImmediate(&first->GetGameObject());
  EXPECT_EQ(Kovrail::Logger::Instance, nullptr);
}

}  // namespace
