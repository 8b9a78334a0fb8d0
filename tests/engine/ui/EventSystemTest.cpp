/*
 * Checks how pointer input finds its way to UI widgets: which one under a point gets the press,
 * when a press turns into a click or a drag, and how sorting order, groups and clear pixels change
 * that. The tests place widgets on a canvas by position and size, feed events through Events() or
 * the input system, and read click counts, button states or the journal of pointer events. Later
 * siblings lie over earlier ones, so several tests stack a Top on a Bottom and ask which of them
 * was reached.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/Texture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::PointerProbe;
using uitest::UiTest;

// Counts a button's clicks.
struct ClickCounter {
  // The subscribed function holds this counter's address, so a counter has to stay where it was
  // made; the tests keep them as locals.
  explicit ClickCounter(Button* button)
      : subscription(button->OnClick().Subscribe([this] { ++clicks; })) {}
  int clicks = 0;
  Subscription subscription;
};

// Latches input at the start of every Update phase, as the frame loop will do right after
// the clock advances (created first, so it updates first).
class InputPump : public Behaviour {
 public:
  void Update() override { GetGameObject().GetWorld().GetService<InputSystem>().BeginFrame(); }
};

TEST_F(UiTest, TheTopmostGraphicTakesTheClick) {
  GameObject* canvas = MakeCanvas();
  auto* bottom = AddWidget<Button>(canvas, "Bottom", {100, 100}, {100, 100});
  auto* top = AddWidget<Button>(canvas, "Top", {150, 150}, {100, 100});  // later sibling
  ClickCounter bottomClicks(bottom), topClicks(top);

  Events().Click({175, 175});  // where both overlap
  Events().Click({110, 110});  // only the bottom one
  EXPECT_EQ(topClicks.clicks, 1);
  EXPECT_EQ(bottomClicks.clicks, 1);

  // A canvas with a higher sorting order draws above, even one created earlier.
  GameObject* overlay = MakeCanvas("Overlay", 5);
  auto* over = AddWidget<Button>(overlay, "Over", {0, 0}, {800, 600});
  ClickCounter overClicks(over);
  // At -1 the overlay lies under the first canvas, so Top still gets the click although Over spans
  // the same spot. Back at 5 it takes the next click, and Top stays at 2.
  overlay->GetComponent<Canvas>()->SetSortingOrder(-1);
  Events().Click({175, 175});
  EXPECT_EQ(topClicks.clicks, 2);
  overlay->GetComponent<Canvas>()->SetSortingOrder(5);
  Events().Click({175, 175});
  EXPECT_EQ(topClicks.clicks, 2);
  EXPECT_EQ(overClicks.clicks, 1);
}

struct GroupCase {
  const char* what;
  float alpha;
  bool blocksRaycasts;
  bool childIgnoresParents;  // a child group that blocks, ignoring the parent's flags
  bool expectBottomClicked;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// GroupCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.what; }

// Adds GetParam to the ordinary UI fixture, so each case runs with a fresh canvas.
class GroupRaycastTest : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupRaycastTest, GroupsDecideWhetherPointersPassThrough) {
  const GroupCase& c = GetParam();
  GameObject* canvas = MakeCanvas();
  auto* bottom = AddWidget<Button>(canvas, "Bottom", {0, 0}, {200, 200});
  ClickCounter bottomClicks(bottom);
  RectTransform* panel = Place(canvas, "Panel", {0, 0}, {200, 200});
  auto* group = panel->GetGameObject().AddComponent<CanvasGroup>();
  group->SetAlpha(c.alpha);
  group->SetBlocksRaycasts(c.blocksRaycasts);
  // Lies inside the panel and covers Bottom completely, so the pointer meets this image first.
  RectTransform* cover = Place(&panel->GetGameObject(), "Cover", {0, 0}, {200, 200});
  auto* image = cover->GetGameObject().AddComponent<Image>();
  if (c.childIgnoresParents)
    cover->GetGameObject().AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);

  // Cover has no click receiver and Bottom is not one of its parents, so a blocked click is simply
  // lost. Bottom counts one only if the pointer passes through.
  Events().Click({50, 50});
  EXPECT_EQ(bottomClicks.clicks, c.expectBottomClicked ? 1 : 0);
  // A group that ignores its parents also drops their alpha, leaving the image fully opaque at 1.
  EXPECT_FLOAT_EQ(image->GetEffectiveAlpha(), c.childIgnoresParents ? 1.0f : c.alpha);
}

// Alpha has no say in blocking: a group at 0 still stops the pointer, and one at 1 lets it through
// when told not to block. In the last case the child's own group blocks although its parent does
// not.
INSTANTIATE_TEST_SUITE_P(
    CanvasGroups, GroupRaycastTest,
    ::testing::Values(GroupCase{"transparent but blocking", 0.0f, true, false, false},
                      GroupCase{"not blocking", 1.0f, false, false, true},
                      GroupCase{"transparent and not blocking", 0.0f, false, false, true},
                      GroupCase{"child ignores the parent", 0.0f, false, true, false}));

TEST_F(UiTest, AWidgetThatIsNotInteractableEatsTheClick) {
  GameObject* canvas = MakeCanvas();
  auto* bottom = AddWidget<Button>(canvas, "Bottom", {0, 0}, {100, 100});
  auto* top = AddWidget<Button>(canvas, "Top", {0, 0}, {100, 100});
  ClickCounter bottomClicks(bottom), topClicks(top);

  // Top remains the thing that was hit. The click is used up there and does not fall through to
  // Bottom.
  top->SetInteractable(false);
  Events().Click({50, 50});
  EXPECT_EQ(topClicks.clicks, 0);
  EXPECT_EQ(bottomClicks.clicks, 0);

  // A group that forbids interaction does the same; without raycasts it lets them through.
  top->SetInteractable(true);
  auto* group = top->GetGameObject().AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  // The button's own flag is true again, so the group alone is enough to disable it.
  EXPECT_EQ(top->GetCurrentState(), Selectable::SelectionState::Disabled);
  Events().Click({50, 50});
  EXPECT_EQ(topClicks.clicks, 0);
  // Once its image is no raycast target the pointer does not see Top at all, and the same click
  // reaches Bottom.
  top->GetComponent<Image>()->SetRaycastTarget(false);
  Events().Click({50, 50});
  EXPECT_EQ(bottomClicks.clicks, 1);
}

TEST_F(UiTest, AClickNeedsThePressAndTheReleaseOnTheSameReceiver) {
  GameObject* canvas = MakeCanvas();
  PointerProbe* a = AddProbe(canvas, "A", {0, 0}, {100, 100});
  AddProbe(canvas, "B", {200, 0}, {100, 100});
  // An image without receivers hands its events to the nearest parent that has them.
  RectTransform* icon = Place(&a->GetGameObject(), "Icon", {10, 10}, {20, 20});
  icon->GetGameObject().AddComponent<Image>();

  Events().PointerDown({50, 50});
  Events().PointerUp({250, 50});
  // The release goes to A, where the press was, although the pointer is over B by then. B sees
  // only an enter and an exit, and nobody gets a click.
  EXPECT_THAT(journal, ElementsAre("enter:A", "down:A", "exit:A", "enter:B", "up:A", "exit:B"));

  journal.clear();
  // This point is on the icon, yet A gets the whole sequence, including the click.
  Events().Click({15, 15});
  EXPECT_THAT(journal, ElementsAre("enter:A", "down:A", "up:A", "click:A", "exit:A"));
}

TEST_F(UiTest, TheMouseHoversAndEntersOnlyWhatItNewlyCovers) {
  GameObject* canvas = MakeCanvas();
  PointerProbe* panel = AddProbe(canvas, "Panel", {0, 0}, {400, 200});
  AddProbe(&panel->GetGameObject(), "A", {0, 0}, {100, 100});
  AddProbe(&panel->GetGameObject(), "B", {200, 0}, {100, 100});
  const int mouse = EventSystem::kMousePointerId;

  Events().PointerMove({50, 50}, mouse);
  Events().PointerMove({250, 50}, mouse);
  Events().PointerMove({350, 50}, mouse);
  Events().PointerMove({500, 500}, mouse);
  // Moving from A to B stays within Panel, so Panel is neither left nor entered again. At x = 350
  // only Panel is covered, and (500, 500) is outside everything.
  EXPECT_THAT(journal,
              ElementsAre("enter:A", "enter:Panel", "exit:A", "enter:B", "exit:B", "exit:Panel"));
  EXPECT_FALSE(Events().IsPointerOverUi(mouse));
}

TEST_F(UiTest, FingersPressAndClickIndependently) {
  GameObject* canvas = MakeCanvas();
  auto* left = AddWidget<Button>(canvas, "Left", {0, 0}, {100, 100});
  auto* right = AddWidget<Button>(canvas, "Right", {300, 0}, {100, 100});
  ClickCounter leftClicks(left), rightClicks(right);

  Events().PointerDown({50, 50}, 0);
  Events().PointerDown({350, 50}, 1);
  EXPECT_EQ(left->GetCurrentState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(right->GetCurrentState(), Selectable::SelectionState::Pressed);
  // Lifting the first finger clicks Left alone. The second finger keeps its own press, so Right
  // stays Pressed until that finger is lifted.
  Events().PointerUp({50, 50}, 0);
  EXPECT_EQ(leftClicks.clicks, 1);
  EXPECT_EQ(rightClicks.clicks, 0);
  EXPECT_EQ(right->GetCurrentState(), Selectable::SelectionState::Pressed);
  Events().PointerUp({350, 50}, 1);
  EXPECT_EQ(rightClicks.clicks, 1);
  EXPECT_EQ(right->GetCurrentState(), Selectable::SelectionState::Normal);
}

// A scrolling panel: dragging it takes the press away from the button under the finger.
class DragProbe : public Behaviour,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
 public:
  // Must be set before the first drag event, since the handlers write through it without a check.
  std::vector<std::string>* journal = nullptr;
  void OnBeginDrag(PointerEventData&) override { journal->push_back("begin"); }
  void OnDrag(PointerEventData&) override { journal->push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { journal->push_back("end"); }
};

TEST_F(UiTest, DraggingAParentPastTheThresholdCancelsTheClick) {
  GameObject* canvas = MakeCanvas();
  auto* scroller = AddWidget<DragProbe>(canvas, "Scroller", {0, 0}, {400, 400});
  scroller->journal = &journal;
  auto* button = AddWidget<Button>(&scroller->GetGameObject(), "Button", {100, 100}, {100, 100});
  ClickCounter clicks(button);

  // Five pixels are too few for a drag, so the button keeps its press and gets the click even
  // though its parent handles drags.
  Events().Drag({150, 150}, {155, 150}, 1);  // under the 10-pixel threshold
  EXPECT_EQ(clicks.clicks, 1);
  EXPECT_THAT(journal, IsEmpty());

  // Thirty pixels pass the threshold. The release point is still on the button, yet its count
  // stays at 1, because the drag took the press away.
  Events().Drag({150, 150}, {150, 180}, 3);
  EXPECT_EQ(clicks.clicks, 1);
  EXPECT_THAT(journal, ElementsAre("begin", "drag", "drag", "drag", "end"));
}

TEST_F(UiTest, ImagesWithAnAlphaThresholdIgnoreTheirClearPixels) {
  GameObject* canvas = MakeCanvas();
  auto* bottom = AddWidget<Button>(canvas, "Bottom", {0, 0}, {200, 100});
  auto* top = AddWidget<Button>(canvas, "Top", {0, 0}, {200, 100});
  ClickCounter bottomClicks(bottom), topClicks(top);
  // Left pixel clear, right pixel opaque.
  auto texture =
      std::make_shared<Texture>(2, 1, std::vector<std::uint8_t>{0, 0, 0, 0, 9, 9, 9, 255});
  // The two pixels are stretched over 200 units, 100 each, so x = 50 falls on the clear one and x
  // = 150 on the opaque one.
  Image* image = top->GetComponent<Image>();
  image->SetSprite(texture);
  // At 1 only fully opaque pixels catch the pointer: alpha 255 does, alpha 0 lets the click
  // through to Bottom.
  image->SetAlphaHitTestMinimumThreshold(1.0f);

  Events().Click({50, 50});
  Events().Click({150, 50});
  EXPECT_EQ(bottomClicks.clicks, 1);
  EXPECT_EQ(topClicks.clicks, 1);
}

TEST_F(UiTest, TouchesFedToTheInputReachTheUi) {
  t.Create("Pump")->AddComponent<InputPump>();
  GameObject* canvas = MakeCanvas();
  auto* button = AddWidget<Button>(canvas, "Button", {100, 100}, {100, 100});
  ClickCounter clicks(button);
  InputSystem& input = t.world.GetService<InputSystem>();

  // The touch begins in frame 2 and ends in frame 4, so after three frames the button is held
  // without a click, and the fourth frame brings the click.
  input.Script().BeginTouch(InputTrigger::AtFrame(2), 0, {150, 150});
  input.Script().EndTouch(InputTrigger::AtFrame(4), 0, {150, 150});
  t.Frames(3);
  EXPECT_EQ(button->GetCurrentState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(clicks.clicks, 0);
  t.Frame();
  EXPECT_EQ(clicks.clicks, 1);

  // A tap fed within one frame still presses in that frame and releases in the next.
  input.State().BeginTouch(3, {150, 150});
  input.State().EndTouch(3, {150, 150});
  // Only the press is delivered here, which is why the count has not moved yet.
  t.Frame();
  EXPECT_EQ(clicks.clicks, 1);
  t.Frame();
  EXPECT_EQ(clicks.clicks, 2);

  // The mouse: its left button clicks where it points.
  input.State().SetMousePosition({120, 120});
  input.State().SetMouseButton(0, true);
  input.State().SetMouseButton(0, false);
  // Unlike the touch tap, a mouse press and release fed together make their click within one
  // frame.
  t.Frame();
  EXPECT_EQ(clicks.clicks, 3);
  // The mouse keeps hovering after its button is released, so it is still over the UI.
  EXPECT_TRUE(Events().IsPointerOverUi(EventSystem::kMousePointerId));
}

TEST_F(UiTest, ObjectsBeingDestroyedNoLongerCatchPointers) {
  GameObject* canvas = MakeCanvas();
  auto* bottom = AddWidget<Button>(canvas, "Bottom", {0, 0}, {100, 100});
  auto* top = AddWidget<Button>(canvas, "Top", {0, 0}, {100, 100});
  ClickCounter bottomClicks(bottom);
  // No frame is stepped between this and the click, so Top must stop catching pointers as soon as
  // Destroy is called.
  t.world.Destroy(&top->GetGameObject());
  Events().Click({50, 50});
  EXPECT_EQ(bottomClicks.clicks, 1);
}

}  // namespace
}  // namespace engine
