/*
 * Checks how anchors, pivot, anchored position, size delta and canvas scale combine into screen
 * rectangles, and how points map back. Tests place a rectangle on a canvas over the fixture's 800
 * × 600 screen, change its layout values and read the result at once, without running a frame.
 * Parameterised cases cover the layout rule and the canvas scale factor; the remaining tests cover
 * nesting, corner offsets and conversion between screen and local points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiTest;

// Compares within a thousandth of a pixel, since the results come from chains of float arithmetic.
void ExpectRect(const Rect& actual, glm::vec2 min, glm::vec2 size) {
  EXPECT_NEAR(actual.min.x, min.x, 1e-3f);
  EXPECT_NEAR(actual.min.y, min.y, 1e-3f);
  EXPECT_NEAR(actual.size.x, size.x, 1e-3f);
  EXPECT_NEAR(actual.size.y, size.y, 1e-3f);
}

struct Layout {
  const char* what;
  // The table rows fill these by position, so reordering them would silently change the meaning of
  // each row.
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  glm::vec2 expectedMin, expectedSize;  // screen pixels on the 800 × 600 canvas
};

void PrintTo(const Layout& c, std::ostream* os) { *os << c.what; }

class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(RectLayoutTest, PlacesTheRectangleInsideTheCanvas) {
  const Layout& c = GetParam();
  GameObject* canvas = MakeCanvas();
  RectTransform* rect = Place(canvas, "Rect", {0, 0}, {0, 0});
  // The size is the anchor span times the parent size, plus the size delta. The pivot then sits at
  // the anchored position from the anchor reference point. For "centred" that gives x = 400 + 10 -
  // 0.5 × 100 = 360 and y = 300 + 20 - 0.5 × 50 = 295.
  rect->SetAnchors(c.anchorMin, c.anchorMax);
  rect->SetPivot(c.pivot);
  rect->SetAnchoredPosition(c.anchoredPosition);
  rect->SetSizeDelta(c.sizeDelta);
  ExpectRect(rect->GetScreenRect(), c.expectedMin, c.expectedSize);
}

// With separate anchors the size delta adds to the span: "stretched with margins" is 800 - 20 =
// 780 wide and, centred on 400, starts at 10. "pivot off centre" starts at 400 - 0.25 × 40 = 390
// and 300 - 0.75 × 40 = 270.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    ::testing::Values(
        Layout{"centred",
               {.5f, .5f},
               {.5f, .5f},
               {.5f, .5f},
               {10, 20},
               {100, 50},
               {360, 295},
               {100, 50}},
        Layout{"lower left", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {5, 5}, {10, 10}},
        Layout{"stretched with margins",
               {0, 0},
               {1, 1},
               {.5f, .5f},
               {0, 0},
               {-20, -20},
               {10, 10},
               {780, 580}},
        Layout{"upper right corner",
               {1, 1},
               {1, 1},
               {1, 1},
               {-10, -10},
               {50, 30},
               {740, 560},
               {50, 30}},
        Layout{"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 40}, {0, 560}, {800, 40}},
        Layout{"pivot off centre",
               {.5f, .5f},
               {.5f, .5f},
               {.25f, .75f},
               {0, 0},
               {40, 40},
               {390, 270},
               {40, 40}}));

TEST_F(UiTest, NestedRectanglesAnchorToTheirParent) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = Place(canvas, "Panel", {100, 100}, {200, 100});
  RectTransform* child = Place(&panel->GetGameObject(), "Child", {0, 0}, {0, 0});
  child->SetAnchors({0.5f, 0.0f}, {1.0f, 1.0f});
  child->SetSizeDelta({-10, 0});
  child->SetPivot({0.5f, 0.5f});
  // Anchors span x 200..300, y 100..200 of the screen; 10 narrower about the centre.
  ExpectRect(child->GetScreenRect(), {205, 100}, {90, 100});
  // The local rectangle is measured from the pivot, so a centred pivot puts its minimum at minus
  // half the size.
  ExpectRect(child->GetRect(), {-45, -50}, {90, 100});
}

TEST_F(UiTest, OffsetsMoveTheCornersAndKeepTheAnchors) {
  GameObject* canvas = MakeCanvas();
  RectTransform* rect = Place(canvas, "Rect", {0, 0}, {0, 0});
  rect->Stretch();
  rect->SetPivot({0.25f, 0.5f});
  // Offsets are measured from each corner's own anchor. The upper corner ends at (800 - 30, 600 -
  // 40) = (770, 560), which leaves 760 × 540 from (10, 20). The uneven pivot must not affect this.
  rect->SetOffsetMin({10, 20});
  rect->SetOffsetMax({-30, -40});
  EXPECT_EQ(rect->GetOffsetMin(), glm::vec2(10, 20));
  EXPECT_EQ(rect->GetOffsetMax(), glm::vec2(-30, -40));
  ExpectRect(rect->GetScreenRect(), {10, 20}, {760, 540});

  // The horizontal anchors are 800 pixels apart, so a width of 100 corresponds to a size delta of
  // -700.
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(rect->GetScreenRect().size.x, 100, 1e-3f);
}

struct Scaling {
  glm::vec2 reference;
  // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
  float match;
  float expectedFactor;
};

void PrintTo(const Scaling& c, std::ostream* os) {
  *os << c.reference.x << "x" << c.reference.y << " match " << c.match;
}

class CanvasScalingTest : public UiTest, public ::testing::WithParamInterface<Scaling> {};

TEST_P(CanvasScalingTest, ScalesCanvasUnitsToTheScreen) {
  const Scaling& c = GetParam();
  GameObject* canvasObject = MakeCanvas();
  auto* canvas = canvasObject->GetComponent<Canvas>();
  canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
  canvas->SetReferenceResolution(c.reference);
  canvas->SetMatchWidthOrHeight(c.match);
  EXPECT_NEAR(canvas->GetScaleFactor(), c.expectedFactor, 1e-4f);

  // A centred 100 × 50 element takes factor × that many pixels and stays centred.
  RectTransform* rect = Place(canvasObject, "Rect", {0, 0}, {100, 50});
  rect->SetAnchors({.5f, .5f}, {.5f, .5f});
  rect->SetPivot({.5f, .5f});
  Rect screen = rect->GetScreenRect();
  EXPECT_NEAR(screen.size.x, 100 * c.expectedFactor, 1e-3f);
  EXPECT_NEAR(screen.Center().x, 400, 1e-3f);
  EXPECT_NEAR(screen.Center().y, 300, 1e-3f);
}

// For a 400 × 400 reference the width ratio is 800 / 400 = 2 and the height ratio 600 / 400 = 1.5.
// Halfway, the blend is geometric: √(2 × 1.5) = √3, not the average 1.75.
INSTANTIATE_TEST_SUITE_P(ReferenceResolution, CanvasScalingTest,
                         ::testing::Values(Scaling{{400, 300}, 0.0f, 2.0f},
                                           Scaling{{400, 400}, 0.0f, 2.0f},
                                           Scaling{{400, 400}, 1.0f, 1.5f},
                                           Scaling{{400, 400}, 0.5f, std::sqrt(3.0f)},
                                           Scaling{{1600, 1200}, 0.5f, 0.5f}));

TEST_F(UiTest, ScreenPointsMapIntoScaledRectangles) {
  GameObject* canvasObject = MakeCanvas();
  canvasObject->GetComponent<Canvas>()->SetConstantScaleFactor(2.0f);
  RectTransform* rect = Place(canvasObject, "Rect", {50, 50}, {40, 20});
  rect->SetPivot({0.5f, 0.5f});
  rect->GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
  // The pivot sits at canvas (50, 50), screen (100, 100); x is stretched about it.
  ExpectRect(rect->GetScreenRect(), {20, 80}, {160, 40});
  // Undoes both scales from the pivot: x is (140 - 100) / (2 × 2) = 10, while y has only the
  // canvas factor, (110 - 100) / 2 = 5.
  glm::vec2 local = rect->ScreenToLocalPoint({140, 110});
  EXPECT_NEAR(local.x, 10, 1e-4f);
  EXPECT_NEAR(local.y, 5, 1e-4f);
  EXPECT_EQ(rect->LocalToScreenPoint(local), glm::vec2(140, 110));
  EXPECT_TRUE(rect->ContainsScreenPoint({20, 80}));
  EXPECT_FALSE(rect->ContainsScreenPoint({180, 80}));  // upper edges stay out

  // The anchored position is in canvas units, so it is the screen position divided by 2; the
  // rectangle's own x scale plays no part.
  rect->SetScreenPosition({300, 200});
  EXPECT_EQ(rect->GetScreenPosition(), glm::vec2(300, 200));
  EXPECT_EQ(rect->GetAnchoredPosition(), glm::vec2(150, 100));
}

}  // namespace
}  // namespace engine
