/*
 * Loads a UI hierarchy from JSON, checks the values the components end up with, clicks the loaded
 * slider and then clones it. The hierarchy is read inside a construction bracket on the world and
 * only used after that bracket closes. From then on, lookups by name, screen rectangles and
 * pointer events work as they do for objects built in code. The last part checks that references
 * inside a cloned subtree point into the clone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/ReadContext.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiTest;

// Canvas units are 2 pixels (an 800 × 600 screen over a 400 × 300 reference).
const char* kLayout = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [
    {"id": 2, "type": "Engine.RectTransform"},
    {"id": 3, "type": "Engine.Canvas",
     "fields": {"sortingOrder": 2, "scaleMode": 1, "referenceResolution": [400, 300]}}]},
  {"id": 10, "name": "Slider", "parent": 1, "components": [
    {"id": 11, "type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [50, 50], "sizeDelta": [100, 10]}},
    {"id": 12, "type": "Engine.Image", "fields": {"color": [1, 1, 1, 0.5]}},
    {"id": 13, "type": "Engine.Slider", "fields": {"handleRect": {"ref": 31}, "minValue": -3,
      "maxValue": 3, "wholeNumbers": true, "value": 7, "colors": {"pressedColor": [1, 0, 0]}}}]},
  {"id": 20, "name": "Handle Slide Area", "parent": 10, "components": [
    {"id": 21, "type": "Engine.RectTransform",
     "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]},
  {"id": 30, "name": "Handle", "parent": 20, "components": [
    {"id": 31, "type": "Engine.RectTransform", "fields": {"sizeDelta": [10, 0]}},
    {"id": 32, "type": "Engine.Image"}]},
  {"id": 40, "name": "Group", "parent": 1, "components": [
    {"id": 41, "type": "Engine.RectTransform"},
    {"id": 42, "type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}]},
  {"id": 50, "name": "Label", "parent": 40, "components": [
    {"id": 51, "type": "Engine.RectTransform"},
    {"id": 52, "type": "Engine.Text",
     "fields": {"text": "<b>Hi</b>", "fontSize": 20, "alignment": 4}}]}
]})";

// The layout's canvas has a scale factor of 2, so the pixel values expected below are twice the
// authored numbers.
TEST_F(UiTest, AuthoredLayoutsLoadAndCopyWithTheirReferences) {
  ReadContext context("layout.json");
  // The slider refers to its handle by an id that appears later in the data. Reading everything
  // before construction ends means the whole tree exists by the time it is completed.
  t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(t.world, t.world.GetActiveScene(),
                                      nlohmann::json::parse(kLayout), context);
  t.world.EndConstruction(roots);
  // The streamed message is evaluated only when the check fails, so taking the first error is
  // valid there even though the list is normally empty.
  ASSERT_FALSE(context.HasErrors()) << context.Errors().front();
  // Only the canvas has no parent; every other object hangs below it.
  ASSERT_EQ(roots.size(), 1u);

  auto* slider = t.world.Find("Slider")->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetValue(), 3.0f) << "authored values are clamped to the range";
  EXPECT_EQ(slider->GetColors().pressedColor, Color(1, 0, 0, 1));
  EXPECT_EQ(slider->GetComponent<RectTransform>()->GetScreenRect(), (Rect{{100, 100}, {200, 20}}));
  // The value 3 is the maximum, so the handle is centred on the slider's right end at x = 300. Its
  // 10 units are 20 pixels, which puts its left edge at 290.
  EXPECT_EQ(slider->GetHandleRect()->GetScreenRect(), (Rect{{290, 100}, {20, 20}}));

  auto* label = t.world.Find("Label")->GetComponent<Text>();
  EXPECT_EQ(label->GetAlignment(), TextAnchor::MiddleCenter);
  // The label itself is opaque, so the result is the alpha of its parent's group.
  EXPECT_FLOAT_EQ(label->GetEffectiveAlpha(), 0.5f);
  EXPECT_EQ(label->GetParsedText(), "Hi");

  // The label covers the slider but its group lets pointers through.
  Events().Click({150, 110});  // a quarter along: -1.5, rounded away from zero
  // The track runs from x = 100 to 300, so x = 150 gives -3 + 0.25 × 6 = -1.5, and whole numbers
  // turn that into -2.
  EXPECT_EQ(slider->GetValue(), -2.0f);

  // The source is the slider after the click, so the copy must hold -2 and not the authored value.
  GameObject* copy = Instantiate(slider->GetGameObject(), roots[0]);
  auto* copied = copy->GetComponent<Slider>();
  ASSERT_NE(copied->GetHandleRect(), nullptr);
  EXPECT_NE(copied->GetHandleRect(), slider->GetHandleRect());
  // The handle reference must lead to the cloned handle below the copy; if it still named the
  // original, moving one slider would move the other's handle.
  EXPECT_TRUE(copied->GetHandleRect()->GetTransform().IsChildOf(copy->GetTransform()));
  EXPECT_EQ(copied->GetValue(), -2.0f);
}

}  // namespace
}  // namespace engine
