/*
 * Checks that two taps close together press a virtual button for one frame, and that the handler
 * cleans up only a button it registered itself. The fixture builds an inactive look area, and each
 * test activates it when its own input setup is ready. Taps go in through the event system, and
 * the result is read from the input system a frame later.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/DoubleClickHandler.h"
#include "tests/support/TestWorld.h"

namespace {

using Kovrail::DoubleClickHandler;

// A full-screen image that turns double taps into presses of "ReturnCamera".
class DoubleClickHandlerTest : public ::testing::Test {
 protected:
  DoubleClickHandlerTest() {
    t.Create("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject* area = t.Create("Look area");
    area->GetTransform().SetParent(&t.world.FindObjectOfType<engine::Canvas>()->GetTransform());
    area->AddComponent<engine::RectTransform>()->Stretch();
    area->AddComponent<engine::Image>();
    // Inactive while the handler is added, so that its key code is set before it is first enabled.
    area->SetActive(false);
    handler = area->AddComponent<DoubleClickHandler>();
    handler->SimulatedKeyCode = "ReturnCamera";
  }
  // Whether the button went down in the frame after the taps.
  bool PressedAfter(float secondsBetweenTaps) {
    events().Click({100, 100});
    // Whole frames, sixty to the second: 0.3 s is 18 frames and 1.5 s is 90.
    t.Frames(static_cast<int>(secondsBetweenTaps * 60.0f));
    events().Click({100, 100});
    t.Frame();
    return input().GetButtonDown("ReturnCamera");
  }
  engine::EventSystem& events() { return t.world.GetService<engine::EventSystem>(); }
  engine::InputSystem& input() { return t.world.GetService<engine::InputSystem>(); }

  testing_support::TestWorld t;
  DoubleClickHandler* handler = nullptr;
};

TEST_F(DoubleClickHandlerTest, TwoQuickTapsPressTheVirtualButtonOnce) {
  input().SetBindings({});  // only the virtual button answers to the name
  handler->GetGameObject().SetActive(true);
  ASSERT_TRUE(input().VirtualButtonExists("ReturnCamera"));
  EXPECT_TRUE(PressedAfter(0.3f));
  EXPECT_FALSE(input().GetButton("ReturnCamera")) << "released in the same frame";
  // A pause long enough that the last tap cannot pair with the next one.
  t.Frames(90);
  EXPECT_FALSE(PressedAfter(1.5f)) << "too far apart";
  t.Frames(90);
  EXPECT_TRUE(PressedAfter(0.5f)) << "the slow pair left no count behind";

  handler->GetGameObject().SetActive(false);
  EXPECT_FALSE(input().VirtualButtonExists("ReturnCamera"));
}

// The name is taken before the handler is enabled, so _VirtualButton stays empty, the existing
// button gets the presses, and disabling the handler must not remove it.
TEST_F(DoubleClickHandlerTest, AButtonRegisteredElsewhereIsUsedAndLeftInPlace) {
  ASSERT_TRUE(input().RegisterVirtualButton("ReturnCamera"));
  handler->GetGameObject().SetActive(true);
  EXPECT_TRUE(handler->_VirtualButton.empty());
  EXPECT_TRUE(PressedAfter(0.2f));
  handler->GetGameObject().SetActive(false);
  EXPECT_TRUE(input().VirtualButtonExists("ReturnCamera"));
}

}  // namespace
