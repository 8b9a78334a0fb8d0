#pragma once

#include <map>

#include <glm/vec2.hpp>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputState;

// Turns the desktop window's SDL events into the engine's device input: keys by their SDL
// names, mouse buttons, motion and wheel, fingers, and game controllers (opened as they are
// plugged in). Window pixels have their origin at the top left; the engine's at the bottom
// left, so y flips with the window height.
class SdlInputFeeder {
 public:
  explicit SdlInputFeeder(InputState& state);
  ~SdlInputFeeder();
  SdlInputFeeder(const SdlInputFeeder&) = delete;
  SdlInputFeeder& operator=(const SdlInputFeeder&) = delete;

  // Size of the window in pixels, for the flip and for fingers (which SDL gives in 0..1).
  void SetWindowSize(glm::ivec2 size) { m_windowSize = size; }
  // True when the event was input and has been fed.
  bool Handle(const SDL_Event& event);
  int OpenControllerCount() const { return static_cast<int>(m_controllers.size()); }

 private:
  glm::vec2 WindowToScreen(float x, float y) const;
  glm::vec2 FingerToScreen(float x, float y) const;
  void OpenController(int joystickIndex);
  void CloseController(int instanceId);

  InputState& m_state;
  glm::ivec2 m_windowSize{1280, 720};
  std::map<int, _SDL_GameController*> m_controllers;  // by joystick instance id
};

}  // namespace engine
