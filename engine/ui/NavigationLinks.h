#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Selectable;

// Authored focus moves from the control on the same object: where Up, Down, Left and Right
// lead. A link that is empty, or whose target cannot take focus, leaves that direction to
// UiNavigation's nearest-control rule.
class NavigationLinks : public Behaviour {
  KOVRAIL_TYPE(NavigationLinks)
  NavigationLinks() = default;

  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;
};

}  // namespace engine
