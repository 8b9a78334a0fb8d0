/*
 * Forwards class-level input calls to the input system of whichever world is current at that
 * moment. Each call goes through System(), which looks the system up afresh, and passes arguments
 * and results on unchanged. Nothing is kept here between calls, so whatever one call sets and a
 * later one reads is held by the system behind them.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

// Looked up on each call instead of kept in a static, because the current world can change. With
// world A alive and B then created, calls reach B's input; once B is destroyed they reach A's
// again.
InputSystem& Input::System() { return InputSystem::Current(); }
InputState& Input::State() { return System().State(); }
ScriptedInput& Input::Script() { return System().Script(); }

// Begins the frame for the current world's input alone: with two worlds alive, the older one's
// system gets nothing from this call.
void Input::BeginFrame() { System().BeginFrame(); }

float Input::GetAxis(std::string_view name) { return System().GetAxis(name); }
float Input::GetAxisRaw(std::string_view name) { return System().GetAxisRaw(name); }
bool Input::GetButton(std::string_view name) { return System().GetButton(name); }
bool Input::GetButtonDown(std::string_view name) { return System().GetButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return System().GetButtonUp(name); }
bool Input::GetKey(std::string_view key) { return System().GetKey(key); }
bool Input::GetKeyDown(std::string_view key) { return System().GetKeyDown(key); }
bool Input::GetKeyUp(std::string_view key) { return System().GetKeyUp(key); }
bool Input::GetMouseButton(int button) { return System().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return System().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return System().GetMouseButtonUp(button); }
glm::vec2 Input::MousePosition() { return System().MousePosition(); }
glm::vec2 Input::MouseDelta() { return System().MouseDelta(); }
glm::vec2 Input::ScrollDelta() { return System().ScrollDelta(); }
int Input::TouchCount() { return System().TouchCount(); }
Touch Input::GetTouch(int index) { return System().GetTouch(index); }
std::vector<Touch> Input::Touches() { return System().Touches(); }

bool Input::RegisterVirtualButton(std::string_view name) {
  return System().RegisterVirtualButton(name);
}
bool Input::UnregisterVirtualButton(std::string_view name) {
  return System().UnregisterVirtualButton(name);
}
bool Input::VirtualButtonExists(std::string_view name) {
  return System().VirtualButtonExists(name);
}
// Press and release find the system separately, so if a newer world is created between them,
// SetButtonUp goes to that world's system and not to the one that took the press.
void Input::SetButtonDown(std::string_view name) { System().SetButtonDown(name); }

void Input::SetPointerCaptured(bool captured) { System().SetPointerCaptured(captured); }

bool Input::IsPointerCaptured() { return System().IsPointerCaptured(); }
void Input::SetButtonUp(std::string_view name) { System().SetButtonUp(name); }
bool Input::RegisterVirtualAxis(std::string_view name) {
  return System().RegisterVirtualAxis(name);
}
bool Input::UnregisterVirtualAxis(std::string_view name) {
  return System().UnregisterVirtualAxis(name);
}
bool Input::VirtualAxisExists(std::string_view name) { return System().VirtualAxisExists(name); }
void Input::SetAxis(std::string_view name, float value) { System().SetAxis(name, value); }

}  // namespace engine
