#include "game/controls/ControlInput.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace Kovrail::Interface {

bool ControlInput::IsBound(std::string_view name) {
  engine::InputSystem& input = engine::Input::System();
  for (const engine::ButtonBinding& button : input.GetBindings().buttons)
    if (button.name == name) return true;
  return input.VirtualButtonExists(name);
}

// The controls poll every name each frame; in most frames nothing at all went down or up.
bool ControlInput::Down(std::string_view name) {
  return engine::Input::System().AnyButtonDown() && IsBound(name) &&
         engine::Input::GetButtonDown(name);
}

bool ControlInput::Up(std::string_view name) {
  return engine::Input::System().AnyButtonUp() && IsBound(name) && engine::Input::GetButtonUp(name);
}

bool ControlInput::Held(std::string_view name) {
  return IsBound(name) && engine::Input::GetButton(name);
}

}  // namespace Kovrail::Interface
