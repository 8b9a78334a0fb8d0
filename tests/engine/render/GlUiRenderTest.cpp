/*
 * Draws canvases, images, texts and overlay items through the OpenGL backend and judges them by
 * the pixels read back. The fixture adds a canvas to the world it inherits, and the tests hang
 * widgets on it, call Draw() and then look at single pixels, at the bounds and centre of the
 * bright ones, or at the whole frame. Draw() overwrites the stored frame, so a test that compares
 * two frames copies the first. Positions are in pixels from the bottom left, for placing widgets
 * on that canvas as well as for reading the frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::Color;
using render_testing::GlRenderTest;

// With no camera the frame is black, so whatever the UI draws stands out.
class GlUiTest : public GlRenderTest {
 protected:
  // A skip in the base SetUp returns from that function alone, so this one has to ask before it
  // goes on: without a GL context there is no backend to draw with.
  void SetUp() override {
    GlRenderTest::SetUp();
    if (IsSkipped()) return;
    canvas = world->t.Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }

  // With anchors and pivot all at zero, the anchored position is the widget's lower-left corner
  // measured from the parent's lower-left corner, and the size delta is its full size. {70, 50}
  // with size {20, 20} would cover x from 70 to 90 and y from 50 to 70. Under a world-space canvas
  // the same numbers are metres.
  engine::GameObject* Place(engine::GameObject* parent, glm::vec2 lowerLeft, glm::vec2 size) {
    engine::GameObject* object = world->t.Create("Widget");
    object->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect->SetPivot(glm::vec2(0.0f));
    rect->SetAnchoredPosition(lowerLeft);
    rect->SetSizeDelta(size);
    return object;
  }

  engine::Image* FullScreenImage() {
    return Place(canvas, {0, 0}, {kWidth, kHeight})->AddComponent<engine::Image>();
  }

  engine::Text* MakeText(const std::string& content, glm::vec2 lowerLeft, glm::vec2 size) {
    auto* text = Place(canvas, lowerLeft, size)->AddComponent<engine::Text>();
    text->SetText(content);
    text->SetFontSize(20);
    return text;
  }

  // Where the bright pixels of the frame are.
  struct Ink {
    // The bounds start outside any frame, so the first bright pixel replaces both. With no ink
    // they keep these values and the centroid stays at zero, so they mean something only when
    // count is above zero.
    int count = 0;
    glm::vec2 centroid{0.0f};
    int minY = 1 << 30, maxY = -1;
  };
  // A pixel counts by its strongest channel, so pure red or green text is found as readily as
  // white. The default threshold passes over the black background and the faint edges of glyphs.
  Ink FindInk(int threshold = 100) const {
    Ink ink;
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < frameWidth; ++x) {
        glm::ivec4 p = Pixel(x, y);
        if (std::max({p.x, p.y, p.z}) < threshold) continue;
        ++ink.count;
        ink.centroid += glm::vec2(x, y);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    // The sum becomes a mean here; an empty frame skips the division by zero.
    if (ink.count) ink.centroid /= static_cast<float>(ink.count);
    return ink;
  }

  // Borrowed from the world, so it is valid until TearDown destroys that world.
  engine::GameObject* canvas = nullptr;
};

// Both checks leave a little room for rounding. A half-blended grey passes neither, so a pixel
// that is only partly filled fails whichever answer a case expects.
bool IsWhite(glm::ivec4 p) { return p.x > 250 && p.y > 250 && p.z > 250; }
bool IsBlack(glm::ivec4 p) { return p.x < 5 && p.y < 5 && p.z < 5; }

// One image serves all the cases, so each case sets every fill property; one left out would carry
// over from the case before.
TEST_F(GlUiTest, FilledImagesShowOnlyTheirFilledPart) {
  using Method = engine::Image::FillMethod;
  struct Point {
    int x, y;
    bool filled;
  };
  struct Case {
    const char* name;
    engine::Image::Type type;
    Method method;
    // The meaning depends on the method. In the cases below 0 is the left edge and 1 the right for
    // Horizontal, 1 is the top for Vertical, 2 the top for Radial360, and 0 the lower-left corner
    // for Radial90.
    int origin;
    bool clockwise;
    // The share of the image that is drawn, from 0 to 1. A quarter from the top of the 120-pixel
    // frame fills y from 90 up, so (80, 110) is white and (80, 60) black.
    float amount;
    std::vector<Point> points;
  };
  const auto filled = engine::Image::Type::Filled;
  const std::vector<Case> cases = {
      {"horizontal from the left",
       filled,
       Method::Horizontal,
       0,
       true,
       0.5f,
       {{40, 60, true}, {120, 60, false}}},
      {"horizontal from the right",
       filled,
       Method::Horizontal,
       1,
       true,
       0.5f,
       {{40, 60, false}, {120, 60, true}}},
      {"vertical from the top",
       filled,
       Method::Vertical,
       1,
       true,
       0.25f,
       {{80, 110, true}, {80, 60, false}}},
      {"radial from the top, clockwise",
       filled,
       Method::Radial360,
       2,
       true,
       0.25f,
       {{120, 90, true}, {40, 90, false}, {120, 30, false}}},
      {"radial from the top, counter-clockwise",
       filled,
       Method::Radial360,
       2,
       false,
       0.25f,
       {{40, 90, true}, {120, 90, false}}},
      {"radial full turn covers the corners",
       filled,
       Method::Radial360,
       0,
       true,
       1.0f,
       {{1, 1, true}, {158, 118, true}, {80, 60, true}}},
      {"radial quarter from the lower-left corner",
       filled,
       Method::Radial90,
       0,
       true,
       0.5f,
       {{20, 100, true}, {140, 20, false}}},
      {"nothing filled", filled, Method::Horizontal, 0, true, 0.0f, {{80, 60, false}}},
      {"simple images ignore the fill",
       engine::Image::Type::Simple,
       Method::Horizontal,
       0,
       true,
       0.5f,
       {{120, 60, true}}},
  };
  engine::Image* image = FullScreenImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->SetType(c.type);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    Draw();
    for (const Point& p : c.points)
      EXPECT_TRUE(p.filled ? IsWhite(Pixel(p.x, p.y)) : IsBlack(Pixel(p.x, p.y)))
          << "at " << p.x << ", " << p.y;
  }
}

TEST_F(GlUiTest, CanvasGroupsFadeTheirImages) {
  FullScreenImage();
  auto* outer = canvas->AddComponent<engine::CanvasGroup>();
  outer->SetAlpha(0.5f);
  Draw();
  // Half of 255 is 127.5; the tolerance takes up rounding in the blend.
  EXPECT_NEAR(Centre().x, 128, 3);
  // A nested group multiplies in.
  engine::GameObject* inner = Place(canvas, {0, 0}, {kWidth, kHeight});
  // The inner group's 0.5 times the outer 0.5 gives the red image an alpha of 0.25.
  inner->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  Place(inner, {0, 0}, {kWidth, kHeight})
      ->AddComponent<engine::Image>()
      ->SetColor(Color(1, 0, 0, 1));
  Draw();
  glm::ivec4 centre = Centre();
  // White at half, then red at a quarter over it.
  EXPECT_NEAR(centre.x, 128 * 3 / 4 + 255 / 4, 4);
  // Red adds nothing to green, so this is the white layer alone, dimmed by what the red lets
  // through: 128 × 0.75 = 96. Were the inner alpha not multiplied, it would be about 64.
  EXPECT_NEAR(centre.y, 96, 4);
  // Zero on the outer group must hide the nested image too, although the inner group still has
  // 0.5.
  outer->SetAlpha(0.0f);
  Draw();
  EXPECT_TRUE(IsBlack(Centre()));
}

TEST_F(GlUiTest, TextDrawsLatinAndCyrillicGlyphsInItsColour) {
  struct Case {
    const char* name;
    const char* text;
    Color color;
    int channel;  // the one that must carry the ink
  };
  const Case cases[] = {
      {"latin", "Hello", Color(1, 1, 1, 1), 0},
      {"cyrillic", "Жук", Color(1, 1, 1, 1), 0},
      {"punctuation", "«—»", Color(1, 1, 1, 1), 0},
      {"coloured", "Hello", Color(1, 0, 0, 1), 0},
      {"rich-text colour", "<color=#00FF00>Жук</color>", Color(1, 0, 0, 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Text* text = MakeText(c.text, {10, 10}, {140, 100});
    text->SetColor(c.color);
    Draw();
    Ink ink = FindInk();
    EXPECT_GT(ink.count, 30);
    // The channel that must stay dark: red for the rich-text case, green for the red text. In the
    // rich-text case this shows that the tag replaces the component's red; multiplying the two
    // colours would give black.
    int other = c.channel == 0 ? 1 : 0;
    // White text lights all the channels, so the dark-channel check cannot apply to it.
    bool white = c.color == Color(1, 1, 1, 1) && c.channel == 0;
    // Keeps the whole pixel, so that both channels are judged at the same spot, where the glyph
    // covers most and its colour is least mixed with the background.
    glm::ivec4 brightest(0);
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < frameWidth; ++x)
        if (Pixel(x, y)[c.channel] > brightest[c.channel]) brightest = Pixel(x, y);
    EXPECT_GT(brightest[c.channel], 200);
    if (!white) {
      EXPECT_LT(brightest[other], 40);
    }
    // Removed so that its ink does not count in the next case.
    world->t.world.Destroy(&text->GetGameObject());
  }
}

// The renderer keeps a text's laid-out glyphs from frame to frame: every property that moves
// or changes the glyphs must show at once, exactly as a text made that way draws.
TEST_F(GlUiTest, TextChangedAfterBeingDrawnLooksLikeATextMadeThatWay) {
  struct Case {
    const char* name;
    // Applied twice: to a text that has already been drawn, and to a new one before its first
    // draw.
    std::function<void(engine::Text&)> change;
  };
  const Case cases[] = {
      {"string", [](engine::Text& t) { t.SetText("Жук 42"); }},
      {"font size", [](engine::Text& t) { t.SetFontSize(28); }},
      {"style", [](engine::Text& t) { t.SetFontStyle(engine::FontStyle::Bold); }},
      {"alignment", [](engine::Text& t) { t.SetAlignment(engine::TextAnchor::LowerRight); }},
      {"colour", [](engine::Text& t) { t.SetColor(Color(0, 1, 0, 1)); }},
      {"renderer colour", [](engine::Text& t) { t.SetRendererColor(Color(1, 0, 0, 1)); }},
      {"line spacing", [](engine::Text& t) { t.SetLineSpacing(2.0f); }},
      {"rich text off", [](engine::Text& t) { t.SetSupportRichText(false); }},
      {"rectangle",
       [](engine::Text& t) {
         t.GetRectTransform()->SetAnchoredPosition({30, 5});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Text* text = MakeText("<b>Speed</b>\n40", {10, 10}, {140, 100});
    Draw();
    const std::vector<std::uint8_t> before = pixels;
    c.change(*text);
    Draw();
    const std::vector<std::uint8_t> changed = pixels;
    // Without this, a setter that did nothing would pass, since both texts would then look alike.
    EXPECT_NE(changed, before) << "the change shows";
    // The old text has to be gone before the new one is drawn in the same place, or the frame
    // would hold both.
    world->t.world.Destroy(&text->GetGameObject());
    world->t.Frame();

    engine::Text* fresh = MakeText("<b>Speed</b>\n40", {10, 10}, {140, 100});
    // Changed before any frame has been drawn, so this text has no earlier layout that could be
    // reused.
    c.change(*fresh);
    Draw();
    EXPECT_EQ(changed, pixels) << "the same as a text laid out that way from the start";
    world->t.world.Destroy(&fresh->GetGameObject());
    world->t.Frame();
  }
}

// Readouts set their text every frame; the same string again must not replace the stored one.
TEST_F(GlUiTest, SettingTheSameStringKeepsTheText) {
  // Long enough to lie outside the string object's own small buffer in the common standard
  // libraries, so the address of its characters shows whether the storage was replaced.
  const std::string shown = "Next station: Ploshchad Revolyutsii";
  engine::Text* text = MakeText(shown, {10, 10}, {140, 100});
  Draw();
  const std::vector<std::uint8_t> first = pixels;
  const char* stored = text->GetText().data();
  // The temporary has equal characters in a buffer of its own; moving it into the text would
  // change the address.
  text->SetText(std::string(shown));
  EXPECT_EQ(text->GetText().data(), stored) << "nothing copied";
  Draw();
  EXPECT_EQ(pixels, first);
}

TEST_F(GlUiTest, TextFollowsAlignmentAndWraps) {
  struct Case {
    engine::TextAnchor alignment;
    bool left, top;
  };
  const Case cases[] = {
      {engine::TextAnchor::UpperLeft, true, true},
      {engine::TextAnchor::LowerRight, false, false},
      {engine::TextAnchor::UpperRight, false, true},
  };
  engine::Text* text = MakeText("Ab", {0, 0}, {kWidth, kHeight});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    text->SetAlignment(c.alignment);
    Draw();
    Ink ink = FindInk();
    ASSERT_GT(ink.count, 10);
    // Ink left of x = 80 counts as left and, as y grows upwards, ink above y = 60 counts as top.
    EXPECT_EQ(ink.centroid.x < kWidth / 2.0f, c.left);
    EXPECT_EQ(ink.centroid.y > kHeight / 2.0f, c.top);
  }
  text->SetAlignment(engine::TextAnchor::UpperLeft);
  text->SetText("one two three four");
  Draw();
  Draw();
  int oneLine = FindInk().maxY - FindInk().minY;
  text->GetRectTransform()->SetSizeDelta({60, kHeight});
  Draw();
  Draw();
  Ink wrapped = FindInk();
  // The height of the ink stands in for the number of lines.
  EXPECT_GT(wrapped.maxY - wrapped.minY, oneLine * 2) << "narrow text wraps at its spaces";
}

// Puts a rectangle on the overlay every frame while enabled.
class OverlayProbe : public engine::Behaviour {
 public:
  void Update() override {
    // The square is centred in the 160 × 120 frame: it covers the centre pixel (80, 60) and leaves
    // (10, 10) to the image below.
    GetGameObject().GetWorld().GetService<engine::DebugOverlay>().AddRect(
        engine::Rect{{70, 50}, {20, 20}}, Color(0, 1, 0, 1));
  }
};

TEST_F(GlUiTest, DebugOverlayShowsOnlyThisFramesItems) {
  FullScreenImage()->SetColor(Color(1, 0, 0, 1));
  auto* probe = world->t.Create("Probe")->AddComponent<OverlayProbe>();
  Draw();
  EXPECT_EQ(Centre(), glm::ivec4(0, 255, 0, 255)) << "overlay over the canvases";
  EXPECT_EQ(Pixel(10, 10), glm::ivec4(255, 0, 0, 255));
  // Nothing clears the rectangle here. Disabling the probe just stops it from being added again,
  // so the red centre shows that the overlay dropped it by itself.
  probe->SetEnabled(false);
  Draw();
  EXPECT_EQ(Centre(), glm::ivec4(255, 0, 0, 255));
}

// A panel in the world (a desk's readout): drawn into the camera's picture where it stands,
// hidden by what is in front of it, and never taking the pointer.
TEST_F(GlUiTest, WorldCanvasDrawsInTheSceneBehindNearerSurfaces) {
  // The fixture's canvas would otherwise be listed among the root canvases, which are expected to
  // be empty below.
  canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
  auto* camera = world->t.Create("Camera")->AddComponent<engine::Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color(0, 0, 0, 1));

  // 1 m square, 4 m ahead, drawn with 64 pixels per metre for its own sharpness.
  engine::GameObject* panel = world->t.Create("Panel");
  panel->GetTransform().SetPosition({0, 0, 4});
  panel->AddComponent<engine::RectTransform>()->SetSizeDelta({1, 1});
  auto* panelCanvas = panel->AddComponent<engine::Canvas>();
  panelCanvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
  panelCanvas->SetConstantScaleFactor(64);
  // The left half red: the panel is not drawn mirrored.
  auto* left = Place(panel, {0, 0}, {0.5f, 1})->AddComponent<engine::Image>();
  left->SetColor(Color(1, 0, 0, 1));
  auto* right = Place(panel, {0.5f, 0}, {0.5f, 1})->AddComponent<engine::Image>();
  right->SetColor(Color(0, 1, 0, 1));

  EXPECT_TRUE(engine::Canvas::RootCanvasesInDrawOrder(world->t.world).empty())
      << "a world canvas is not an overlay and takes no pointer";
  Draw();
  EXPECT_EQ(Pixel(kWidth / 2 - 8, kHeight / 2), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(Pixel(kWidth / 2 + 8, kHeight / 2), glm::ivec4(0, 255, 0, 255));
  EXPECT_TRUE(IsBlack(Pixel(5, 5))) << "only the panel's square is covered";

  engine::GameObject* wall = world->t.Create("Wall");
  wall->GetTransform().SetPosition({0, 0, 2});
  // The box's near face is 1.9 m away and reaches 0.1 m to each side, a slope of about 0.05; the
  // panel's is 0.5 / 4 = 0.125. The panel therefore still shows around the box, which the pixel 10
  // to the left checks.
  wall->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::MeshFilter::Primitive::Box,
                                                         glm::vec3(0.2f));
  auto blue = std::make_shared<engine::Material>("Unlit", "Test");
  blue->SetColor(Color(0, 0, 1, 1));
  wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(blue);
  Draw();
  EXPECT_EQ(Centre(), glm::ivec4(0, 0, 255, 255)) << "a nearer surface hides the panel";
  EXPECT_EQ(Pixel(kWidth / 2 - 10, kHeight / 2), glm::ivec4(255, 0, 0, 255));

  // The wall stays where it is and still covers the centre, so the check uses the pixel beside it
  // that was red a moment ago.
  panel->GetTransform().SetPosition({0, 0, -4});
  Draw();
  EXPECT_TRUE(IsBlack(Pixel(kWidth / 2 - 10, kHeight / 2))) << "behind the camera: not drawn";
}

}  // namespace
