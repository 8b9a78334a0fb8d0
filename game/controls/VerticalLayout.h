#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail::UI {

// Stacks the active children of a UI rectangle from its top down, each across the full
// width at its own height: lists whose rows are added at run time (the fail window's).
class VerticalLayout : public engine::Behaviour {
  KOVRAIL_TYPE(VerticalLayout)

  float Spacing = 8.0f;  // canvas units between rows
  float Padding = 0.0f;  // canvas units above the first row and at both sides

  // Places the rows now (also done after every frame's updates).
  void Arrange();
  void LateUpdate() override;
};

}  // namespace Kovrail::UI
