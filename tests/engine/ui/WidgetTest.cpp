#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::UiTest;

class WidgetTest : public UiTest {
 protected:
  // A 200 × 20 slider at (100, 100) whose 20-wide handle slides over its whole width.
  Slider* MakeSlider(GameObject* canvas) {
    auto* slider = AddWidget<Slider>(canvas, "Slider", {100, 100}, {200, 20});
    RectTransform* area = Place(&slider->GetGameObject(), "Handle Slide Area", {0, 0}, {0, 0});
    area->Stretch();
    RectTransform* handle = Place(&area->GetGameObject(), "Handle", {0, 0}, {20, 0});
    handle->SetPivot({0.5f, 0.5f});
    handle->GetGameObject().AddComponent<Image>();
    slider->SetHandleRect(handle);
    return slider;
  }

  std::vector<float> values;
  SubscriptionGroup subscriptions;
};

TEST_F(WidgetTest, DraggingTheSliderMapsThePointerToWholeClampedValues) {
  Slider* slider = MakeSlider(MakeCanvas());
  slider->SetMinValue(-3);
  slider->SetMaxValue(3);
  slider->SetWholeNumbers(true);
  subscriptions += slider->OnValueChanged().Subscribe([this](float v) { values.push_back(v); });

  Events().PointerDown({250, 110});  // three quarters along: 1.5, rounded to 2
  Events().PointerMove({400, 110});  // past the end
  Events().PointerMove({390, 110});  // still past it: no change, no event
  Events().PointerMove({0, 110});
  Events().PointerUp({0, 110});
  EXPECT_THAT(values, ElementsAre(2.0f, 3.0f, -3.0f));
  EXPECT_EQ(slider->GetHandleRect()->GetAnchorMin().x, 0.0f);

  slider->SetMinValue(-1);  // re-clamps the value and says so
  EXPECT_EQ(slider->GetValue(), -1.0f);
  EXPECT_EQ(values.back(), -1.0f);

  slider->SetInteractable(false);
  Events().Click({250, 110});
  EXPECT_EQ(slider->GetValue(), -1.0f);
}

TEST_F(WidgetTest, GrabbingTheHandleKeepsItsOffsetAndDirectionsReverse) {
  Slider* slider = MakeSlider(MakeCanvas());
  subscriptions += slider->OnValueChanged().Subscribe([this](float v) { values.push_back(v); });

  Events().PointerDown({108, 110});  // on the handle, 8 pixels right of its centre
  EXPECT_THAT(values, IsEmpty());
  Events().PointerMove({158, 110});
  Events().PointerUp({158, 110});
  EXPECT_THAT(values, ElementsAre(0.25f));

  slider->SetDirection(Slider::Direction::RightToLeft);
  EXPECT_FLOAT_EQ(slider->GetHandleRect()->GetAnchorMin().x, 0.75f);
  Events().Click({150, 110});
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
}

TEST_F(WidgetTest, TheDropdownCaptionFollowsTheChosenOption) {
  GameObject* canvas = MakeCanvas();
  auto* dropdown = AddWidget<Dropdown>(canvas, "Dropdown", {300, 400}, {200, 30});
  RectTransform* label = Place(&dropdown->GetGameObject(), "Label", {0, 0}, {0, 0});
  label->Stretch();
  auto* caption = label->GetGameObject().AddComponent<Text>();
  dropdown->SetCaptionText(caption);
  std::vector<int> chosen;
  subscriptions += dropdown->OnValueChanged().Subscribe([&](int v) { chosen.push_back(v); });

  dropdown->AddOptions(std::vector<std::string>{"Red", "Green", "Blue"});
  EXPECT_EQ(caption->GetText(), "Red");
  dropdown->SetValue(2);
  dropdown->SetValue(7);  // clamped to 2: unchanged, no event
  EXPECT_EQ(caption->GetText(), "Blue");
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->GetText(), "Green");
  dropdown->Options()[1].text = "Lime";
  dropdown->RefreshShownValue();
  EXPECT_EQ(caption->GetText(), "Lime");
  EXPECT_THAT(chosen, ElementsAre(2));

  // Open the list and pick the third row (rows of 30 run down from the dropdown's bottom).
  Events().Click({400, 415});
  ASSERT_TRUE(dropdown->IsExpanded());
  Events().Click({400, 325});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_THAT(chosen, ElementsAre(2, 2));
  EXPECT_EQ(caption->GetText(), "Blue");
  t.Frame();

  // A click beside the open list closes it and chooses nothing.
  Events().Click({400, 415});
  ASSERT_TRUE(dropdown->IsExpanded());
  Events().Click({50, 50});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->GetValue(), 2);

  dropdown->ClearOptions();
  EXPECT_EQ(caption->GetText(), "");
  dropdown->SetValue(1);  // no options: the value stays 0
  EXPECT_EQ(dropdown->GetValue(), 0);
  EXPECT_THAT(chosen, ElementsAre(2, 2));
}

TEST_F(WidgetTest, TogglesOfAGroupExcludeEachOther) {
  GameObject* canvas = MakeCanvas();
  auto* group = canvas->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    auto* toggle = AddWidget<Toggle>(canvas, "Toggle", {100.0f * i, 0}, {50, 50});
    RectTransform* mark = Place(&toggle->GetGameObject(), "Checkmark", {10, 10}, {30, 30});
    toggle->SetGraphic(mark->GetGameObject().AddComponent<Image>());
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetGroup(group);
    subscriptions += toggle->OnValueChanged().Subscribe(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? ":on" : ":off")); });
    toggles.push_back(toggle);
  }
  t.Frame();  // the group starts: with none on, the first goes on
  EXPECT_TRUE(toggles[0]->IsOn());

  Events().Click({125, 25});
  Events().Click({125, 25});  // the last one on cannot be switched off
  EXPECT_THAT(changes, ElementsAre("0:on", "0:off", "1:on"));
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_EQ(toggles[0]->GetGraphic()->GetRendererColor().w, 0.0f);

  group->SetAllowSwitchOff(true);
  Events().Click({125, 25});
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(changes.back(), "1:off");
}

// The tint keeps the groups' verdict between frames; every way a group can come to allow or
// forbid interaction must still show within a frame.
TEST_F(WidgetTest, TheDisabledTintFollowsEveryKindOfCanvasGroupChange) {
  struct Case {
    const char* what;
    bool interactable;  // after the change
    std::function<void(GameObject& canvas, GameObject& panel, CanvasGroup& group)> change;
  };
  const Case cases[] = {
      {"flag cleared", false,
       [](GameObject&, GameObject&, CanvasGroup& g) { g.SetInteractable(false); }},
      {"group disabled on an inactive object", true,
       [](GameObject&, GameObject& panel, CanvasGroup& g) {
         g.SetInteractable(false);
         panel.SetActive(false);
         g.SetEnabled(false);
         panel.SetActive(true);
       }},
      {"moved out from under the group", true,
       [](GameObject& canvas, GameObject&, CanvasGroup& g) {
         g.SetInteractable(false);
         canvas.GetTransform().Find("Panel/Button")->SetParent(&canvas.GetTransform());
       }},
      {"new group above", false,
       [](GameObject& canvas, GameObject&, CanvasGroup&) {
         canvas.AddComponent<CanvasGroup>()->SetInteractable(false);
       }},
      {"group destroyed", true,
       [](GameObject&, GameObject&, CanvasGroup& g) {
         g.SetInteractable(false);
         g.GetGameObject().GetWorld().Destroy(&g);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld& world = t;
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = Place(canvas, "Panel", {0, 0}, {400, 400});
    auto* group = panel->GetGameObject().AddComponent<CanvasGroup>();
    auto* button = AddWidget<Button>(&panel->GetGameObject(), "Button", {10, 10}, {50, 20});
    world.Frames(2);
    ASSERT_TRUE(button->IsInteractable());
    c.change(*canvas, panel->GetGameObject(), *group);
    world.Frames(2);
    EXPECT_EQ(button->IsInteractable(), c.interactable);
    EXPECT_EQ(button->GetTargetGraphic()->GetRendererColor(),
              c.interactable ? button->GetColors().normalColor : button->GetColors().disabledColor);
    world.world.Destroy(canvas);
    world.Frame();
  }
}

TEST_F(WidgetTest, TheScrollbarStepsItsValueAndFollowsItsHandle) {
  GameObject* canvas = MakeCanvas();
  auto* bar = AddWidget<Scrollbar>(canvas, "Scrollbar", {100, 300}, {200, 20});
  RectTransform* area = Place(&bar->GetGameObject(), "Sliding Area", {0, 0}, {0, 0});
  area->Stretch();
  RectTransform* handle = Place(&area->GetGameObject(), "Handle", {0, 0}, {0, 0});
  handle->GetGameObject().AddComponent<Image>();
  bar->SetHandleRect(handle);
  bar->SetSize(0.25f);
  bar->SetNumberOfSteps(5);
  subscriptions += bar->OnValueChanged().Subscribe([this](float v) { values.push_back(v); });

  bar->SetValue(0.3f);   // snaps to 0.25
  bar->SetValue(0.26f);  // the same stop: no event
  EXPECT_FLOAT_EQ(handle->GetAnchorMin().x, 0.1875f);
  EXPECT_FLOAT_EQ(handle->GetAnchorMax().x, 0.4375f);

  // The handle spans 137.5..187.5 over a 150-pixel run; dragging its centre 75 pixels right
  // moves the value by a half.
  Events().Drag({162.5f, 310}, {237.5f, 310}, 1);
  Events().Click({295, 310});  // the track right of the handle pages up by the size
  EXPECT_THAT(values, ElementsAre(0.25f, 0.75f, 1.0f));
}

}  // namespace
}  // namespace engine
