#pragma once

#include "game/core/GameTypes.h"

namespace Kovrail::Interface {

// A driving-controls layout as the display chooses among them: which layout it is.
class IControllerGUI {
 public:
  virtual ~IControllerGUI() = default;
  virtual Interface::ControllerType ControllerType() const = 0;
};

}  // namespace Kovrail::Interface
