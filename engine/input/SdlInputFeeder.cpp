/*
 * Translates SDL events into calls on an InputState. Handle switches on the event type, converts
 * names, button numbers and coordinates, and passes the result on. It also opens and closes game
 * controllers as they come and go, which matters because SDL sends button and axis events only for
 * opened ones. Positions depend on the stored window size, so SetWindowSize has to follow every
 * resize.
 */
#include "engine/input/SdlInputFeeder.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyNames.h"

namespace engine {

namespace {

// SDL numbers mouse buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
int EngineMouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      // Further buttons stay in SDL's order after the first three: SDL_BUTTON_X1 is 4 and becomes
      // 3, SDL_BUTTON_X2 is 5 and becomes 4.
      return sdlButton - 1;
  }
}

// SDL reports axes as -32768..32767 and triggers as 0..32767.
float AxisValue(Sint16 raw) { return raw < 0 ? raw / 32768.0f : raw / 32767.0f; }

}  // namespace

// Only a reference is kept, so the state must outlive the feeder.
SdlInputFeeder::SdlInputFeeder(InputState& state) : m_state(state) {}

// The map owns its open handles. Copying is deleted in the class, so two feeders cannot close the
// same handle.
SdlInputFeeder::~SdlInputFeeder() {
  for (auto& [id, controller] : m_controllers) SDL_GameControllerClose(controller);
}

// At a window height of 720, a mouse y of 20 becomes 700.
glm::vec2 SdlInputFeeder::WindowToScreen(float x, float y) const {
  return {x, static_cast<float>(m_windowSize.y) - y};
}

// Finger y also grows downwards, so it is flipped before scaling: in a 1280x720 window (0.25,
// 0.25) becomes (320, 540).
glm::vec2 SdlInputFeeder::FingerToScreen(float x, float y) const {
  return {x * static_cast<float>(m_windowSize.x), (1.0f - y) * static_cast<float>(m_windowSize.y)};
}

void SdlInputFeeder::OpenController(int joystickIndex) {
  // Joysticks for which SDL has no controller mapping are ignored.
  if (!SDL_IsGameController(joystickIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(joystickIndex);
  if (!controller) {
    Log::Warning(std::string("Game controller could not be opened: ") + SDL_GetError());
    return;
  }
  // The device index can change as devices come and go, so the map uses the instance id, which is
  // also what the removal event carries.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  m_controllers[id] = controller;
  Log::Info(std::string("Game controller connected: ") + SDL_GameControllerName(controller));
}

void SdlInputFeeder::CloseController(int instanceId) {
  auto found = m_controllers.find(instanceId);
  // An id that is not in the map, such as that of a controller that could not be opened, is
  // ignored.
  if (found == m_controllers.end()) return;
  SDL_GameControllerClose(found->second);
  m_controllers.erase(found);
}

// True means the event type belongs to input, even where nothing is passed on, as for key repeats
// or unnamed keys.
bool SdlInputFeeder::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return true;  // held keys stay held; repeats are no new presses
      // keysym.sym follows the keyboard layout, so the name is that of the character key, not of
      // its physical place.
      const std::string name = KeyNames::Normalize(SDL_GetKeyName(event.key.keysym.sym));
      if (!name.empty()) m_state.SetKey(name, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger is fed itself
      m_state.SetMouseButton(EngineMouseButton(event.button.button),
                             event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      m_state.SetMousePosition(
          WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      // SDL's yrel is negative for upward motion, so it is negated: 5 pixels up arrive as +5. No
      // window height is involved in a difference.
      m_state.AddMouseDelta(
          {static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)});
      return true;
    case SDL_MOUSEWHEEL:
      m_state.AddScrollDelta(
          {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
      return true;
    case SDL_FINGERDOWN:
      m_state.BeginTouch(static_cast<int>(event.tfinger.fingerId),
                         FingerToScreen(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      m_state.MoveTouch(static_cast<int>(event.tfinger.fingerId),
                        FingerToScreen(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_FINGERUP:
      m_state.EndTouch(static_cast<int>(event.tfinger.fingerId),
                       FingerToScreen(event.tfinger.x, event.tfinger.y));
      return true;
    // `which` is a device index when a controller is added but an instance id when it is removed,
    // hence the different parameters of the two methods.
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(event.cbutton.button));
      // SDL returns null for a button it has no name for; such an event is consumed without
      // effect.
      if (name) m_state.SetGamepadButton(name, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name =
          SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
      if (name) m_state.SetGamepadAxis(name, AxisValue(event.caxis.value));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
