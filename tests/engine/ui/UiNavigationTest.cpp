#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/NavigationLinks.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiNavigation.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using uitest::UiTest;
using Direction = UiNavigation::Direction;

// A window (a focus scope) with a 3 × 2 grid of 100 × 40 buttons, 150 apart across and 100
// apart down, plus one button outside the window:
//
//   A B C       (y 400)
//   D E F       (y 300)
//                          Outside
class UiNavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    window = Place(canvas, "Window", {0, 0}, {800, 600});
    scope = window->GetGameObject().AddComponent<FocusScope>();
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i)
      buttons[i] =
          AddWidget<Button>(&window->GetGameObject(), names[i],
                            {100.0f + 150.0f * (i % 3), 400.0f - 100.0f * (i / 3)}, {100, 40});
    outside = AddWidget<Button>(canvas, "Outside", {600, 100}, {100, 40});
  }

  UiNavigation& Nav() { return t.world.GetService<engine::UiNavigation>(); }
  Button* Named(const char* name) {
    for (Button* b : buttons)
      if (b->GetGameObject().GetName() == name) return b;
    return nullptr;
  }
  std::string Focused() {
    Selectable* focused = Nav().GetFocused();
    return focused ? focused->GetGameObject().GetName() : "none";
  }
  GameObject* Highlight() {
    Selectable* focused = Nav().GetFocused();
    Transform* frame =
        focused ? focused->GetGameObject().GetTransform().Find("FocusHighlight") : nullptr;
    return frame ? &frame->GetGameObject() : nullptr;
  }

  GameObject* canvas = nullptr;
  RectTransform* window = nullptr;
  FocusScope* scope = nullptr;
  Button* buttons[6] = {};
  Button* outside = nullptr;
};

struct MoveCase {
  const char* from;
  Direction direction;
  const char* expected;
};

TEST_F(UiNavigationTest, FocusMovesToTheNearestControlInTheDirection) {
  const MoveCase cases[] = {
      {"A", Direction::Right, "B"}, {"B", Direction::Right, "C"},
      {"C", Direction::Right, "C"},  // nothing further right: focus stays
      {"A", Direction::Down, "D"},  {"E", Direction::Up, "B"},
      {"F", Direction::Left, "E"},  {"D", Direction::Up, "A"},
      {"A", Direction::Up, "A"},  // the outside button is never reached
      {"F", Direction::Down, "F"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.expected);
    ASSERT_TRUE(Nav().SetFocus(Named(c.from)));
    Nav().Move(c.direction);
    EXPECT_EQ(Focused(), c.expected);
  }

  // Straight ahead wins over a closer control off to the side.
  Named("E")->GetComponent<RectTransform>()->SetAnchoredPosition({240, 360});
  ASSERT_TRUE(Nav().SetFocus(Named("A")));
  Nav().Move(Direction::Right);
  EXPECT_EQ(Focused(), "B");

  // An authored link overrides the rule, unless its target cannot take focus.
  auto* links = Named("A")->GetGameObject().AddComponent<NavigationLinks>();
  links->selectOnRight = Named("F");
  Nav().Move(Direction::Left);
  Nav().Move(Direction::Right);
  EXPECT_EQ(Focused(), "F");
  Named("F")->SetInteractable(false);
  Nav().SetFocus(Named("A"));
  Nav().Move(Direction::Right);
  EXPECT_EQ(Focused(), "B");
}

TEST_F(UiNavigationTest, FocusSkipsAndLeavesControlsThatCannotTakeIt) {
  Named("B")->GetGameObject().SetActive(false);
  Named("C")->SetInteractable(false);
  auto* faded = Named("E")->GetGameObject().AddComponent<CanvasGroup>();
  faded->SetAlpha(0.0f);
  EXPECT_FALSE(Nav().SetFocus(Named("C")));
  EXPECT_FALSE(Nav().SetFocus(outside));
  std::vector<std::string> reachable;
  for (Selectable* s : Nav().Focusable()) reachable.push_back(s->GetGameObject().GetName());
  EXPECT_THAT(reachable, ElementsAre("A", "D", "F"));

  Nav().SetFocus(Named("A"));
  Nav().Move(Direction::Right);  // B hidden, C disabled: on to F, ahead and below
  EXPECT_EQ(Focused(), "F");
  Nav().SetFocus(Named("D"));
  Nav().Move(Direction::Right);  // over the faded E
  EXPECT_EQ(Focused(), "F");

  // The focused control turning non-interactable, then being destroyed: focus goes to the
  // nearest one left, with its outline.
  Named("F")->SetInteractable(false);
  t.Frame();
  EXPECT_EQ(Focused(), "D");
  EXPECT_NE(Highlight(), nullptr);
  t.world.Destroy(&Named("D")->GetGameObject());
  t.Frame();
  t.Frame();
  EXPECT_EQ(Focused(), "A");
  EXPECT_NE(Highlight(), nullptr);
}

// Navigation acts only while a scope is open; a closed window gives every key back.
TEST_F(UiNavigationTest, NothingHappensWhileNoWindowIsOpen) {
  int cancels = 0;
  Subscription onCancel = Nav().OnCancel().Subscribe([&] { ++cancels; });
  ASSERT_TRUE(Nav().SetFocus(Named("A")));
  ASSERT_NE(Highlight(), nullptr);

  auto* group = window->GetGameObject().AddComponent<CanvasGroup>();
  group->SetAlpha(0.0f);
  t.Frame();
  EXPECT_FALSE(Nav().IsActive());
  EXPECT_EQ(Focused(), "none");
  EXPECT_EQ(Named("A")->GetGameObject().GetTransform().Find("FocusHighlight"), nullptr);
  EXPECT_FALSE(Nav().Move(Direction::Down));
  EXPECT_FALSE(Nav().Submit());
  EXPECT_FALSE(Nav().Cancel());
  EXPECT_EQ(cancels, 0);

  group->SetAlpha(1.0f);
  group->SetInteractable(false);  // shown but not interactable: still closed
  EXPECT_FALSE(Nav().IsActive());
  group->SetInteractable(true);
  window->GetGameObject().SetActive(false);
  EXPECT_FALSE(Nav().IsActive());
  window->GetGameObject().SetActive(true);
  EXPECT_TRUE(Nav().IsActive());
  EXPECT_TRUE(Nav().Cancel());
  EXPECT_EQ(cancels, 1);
  onCancel = {};
  Nav().Cancel();
  EXPECT_EQ(cancels, 1);
}

// Submit is a click on the focused control through the EventSystem: its pointer handlers
// run as for a finger, and a button raises OnClick.
TEST_F(UiNavigationTest, SubmitClicksTheFocusedControlLikeAPointer) {
  AddProbe(&window->GetGameObject(), "Probe", {100, 100}, {100, 40})
      ->GetGameObject()
      .AddComponent<Button>();
  int clicks = 0;
  Subscription onClick = Named("A")->OnClick().Subscribe([&] { ++clicks; });

  // The first key only shows where focus is: the scope's first control when authored.
  scope->SetFirstSelected(Named("A"));
  EXPECT_TRUE(Nav().Submit());
  EXPECT_EQ(Focused(), "A");
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Nav().Submit());
  EXPECT_EQ(clicks, 1);

  Nav().Move(Direction::Down);
  ASSERT_EQ(Focused(), "D");
  Nav().Move(Direction::Down);  // D (300) down to the probed button (100)
  ASSERT_EQ(Focused(), "Probe");
  EXPECT_TRUE(Nav().Submit());
  EXPECT_THAT(journal,
              ElementsAre("enter:Probe", "down:Probe", "up:Probe", "click:Probe", "exit:Probe"));

  // A control covered at its centre by another one is not clicked (the cover would be).
  journal.clear();
  Place(canvas, "Cover", {120, 90}, {60, 60})->GetGameObject().AddComponent<Image>();
  EXPECT_FALSE(Nav().Submit());
  EXPECT_TRUE(journal.empty());
}

TEST_F(UiNavigationTest, KeysAndGamepadDriveItThroughTheBindings) {
  InputSystem& input = t.world.GetService<engine::InputSystem>();
  int clicks = 0, cancels = 0;
  Subscription onClick = Named("E")->OnClick().Subscribe([&] { ++clicks; });
  Subscription onCancel = Nav().OnCancel().Subscribe([&] { ++cancels; });
  const auto tap = [&](auto set) {
    set(true);
    t.Frame();
    set(false);
    t.Frame();
  };
  const auto key = [&](const char* name) {
    tap([&](bool down) { input.State().SetKey(name, down); });
  };
  const auto pad = [&](const char* name) {
    tap([&](bool down) { input.State().SetGamepadButton(name, down); });
  };
  key("right");  // shows focus on the top left first
  EXPECT_EQ(Focused(), "A");
  key("right");
  pad("dpdown");
  EXPECT_EQ(Focused(), "E");
  key("return");
  pad("a");
  EXPECT_EQ(clicks, 2);
  key("escape");
  pad("b");
  pad("back");
  EXPECT_EQ(cancels, 3);
  key("w");  // a driving key, not a navigation one
  EXPECT_EQ(Focused(), "E");
}

TEST_F(UiNavigationTest, LeftAndRightMoveAFocusedSlider) {
  auto* slider = AddWidget<Slider>(&window->GetGameObject(), "Slider", {100, 200}, {300, 20});
  slider->SetValue(0.5f);
  ASSERT_TRUE(Nav().SetFocus(slider));
  Nav().Move(Direction::Right);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.6f);
  Nav().Move(Direction::Left);
  Nav().Move(Direction::Left);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.4f);
  EXPECT_FALSE(Nav().Submit());
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.4f);
  Nav().Move(Direction::Up);  // up leaves the slider for the control above its middle
  EXPECT_EQ(Focused(), "E");
}

// Its list lies outside the window, so the open list keeps the focus on the dropdown.
TEST_F(UiNavigationTest, ADropdownOpensChoosesAndClosesFromTheKeys) {
  auto* dropdown = AddWidget<Dropdown>(&window->GetGameObject(), "Lines", {100, 200}, {200, 30});
  dropdown->AddOptions(std::vector<std::string>{"Line 1", "Line 2", "Line 3"});
  int cancels = 0;
  Subscription onCancel = Nav().OnCancel().Subscribe([&] { ++cancels; });
  ASSERT_TRUE(Nav().SetFocus(dropdown));
  EXPECT_TRUE(Nav().Submit());  // a click: the list opens
  ASSERT_TRUE(dropdown->IsExpanded());
  Nav().Move(Direction::Down);
  Nav().Move(Direction::Down);
  Nav().Move(Direction::Down);  // stops at the last option
  EXPECT_EQ(dropdown->GetValue(), 2);
  Nav().Move(Direction::Up);
  EXPECT_EQ(dropdown->GetValue(), 1);
  EXPECT_EQ(Focused(), "Lines");
  EXPECT_TRUE(Nav().Submit());
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->GetValue(), 1);

  Nav().Submit();
  ASSERT_TRUE(dropdown->IsExpanded());
  Nav().Cancel();  // closes the list only
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(cancels, 0);
  Nav().Cancel();
  EXPECT_EQ(cancels, 1);
  Nav().Move(Direction::Up);  // closed, the arrows move the focus again
  EXPECT_EQ(Focused(), "D");
}

}  // namespace
}  // namespace engine
