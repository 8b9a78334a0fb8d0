/*
 * Hand-built SDL events go through the feeder's Handle into the InputState owned by the
 * InputSystem, and the tests read them back through that system's queries. A frame has to run
 * between feeding and querying, because presses and releases are reported per frame.
 */
#include "engine/input/SdlInputFeeder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace {

SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

SDL_Event MouseButton(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  return event;
}

// Members initialise in declaration order, and each needs the one before it: the world supplies
// the input system, whose state the feeder is bound to. Reordering them would use an unbuilt
// member.
struct SdlInputFeederTest : ::testing::Test {
  testing_support::TestWorld t;
  engine::InputSystem& input = t.world.GetService<engine::InputSystem>();
  engine::SdlInputFeeder feeder{input.State()};
};

TEST_F(SdlInputFeederTest, KeysGoByTheirEngineNames) {
  EXPECT_TRUE(feeder.Handle(Key(SDLK_LSHIFT, true)));
  EXPECT_TRUE(feeder.Handle(Key(SDLK_w, true)));
  EXPECT_TRUE(feeder.Handle(Key(SDLK_KP_1, true)));
  t.Frame();
  EXPECT_TRUE(input.GetKey("left shift"));
  EXPECT_TRUE(input.GetKeyDown("w"));
  EXPECT_TRUE(input.GetKey("keypad 1"));

  // A key held down repeats in SDL; the engine sees one press and one release.
  feeder.Handle(Key(SDLK_w, true, /*repeat=*/true));
  t.Frame();
  EXPECT_TRUE(input.GetKey("w"));
  EXPECT_FALSE(input.GetKeyDown("w"));
  feeder.Handle(Key(SDLK_w, false));
  t.Frame();
  EXPECT_TRUE(input.GetKeyUp("w"));
  EXPECT_FALSE(input.GetKey("w"));
}

TEST_F(SdlInputFeederTest, MouseAndFingersAreInBottomLeftPixels) {
  feeder.SetWindowSize({800, 600});
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;  // near the top of the window
  motion.motion.xrel = 4;
  motion.motion.yrel = 2;  // down the window is down the screen
  feeder.Handle(motion);
  feeder.Handle(MouseButton(SDL_BUTTON_RIGHT, true));
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;
  feeder.Handle(finger);
  t.Frame();

  // SDL measures y from the top, so 600 - 50 = 550, and the downward yrel of 2 becomes -2. Finger
  // coordinates are fractions of the window: 0.25 * 800 = 200 and 600 - 0.25 * 600 = 450.
  EXPECT_EQ(input.MousePosition(), glm::vec2(100.0f, 550.0f));
  EXPECT_EQ(input.MouseDelta(), glm::vec2(4.0f, -2.0f));
  // SDL numbers the right button 3, while the engine's index for it is 1.
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_FALSE(input.GetMouseButton(0));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200.0f, 450.0f));
}

TEST_F(SdlInputFeederTest, GamepadButtonsAndAxes) {
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The lowest 16-bit value has no positive counterpart (the maximum is 32767), yet it must still
  // read as exactly -1.
  axis.caxis.value = -32768;
  feeder.Handle(button);
  feeder.Handle(axis);
  t.Frame();
  EXPECT_TRUE(input.GetKey("gamepad a"));
  EXPECT_FLOAT_EQ(input.State().GamepadAxis("lefty"), -1.0f);

  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(feeder.Handle(window));
}

}  // namespace
