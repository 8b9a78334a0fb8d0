#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail::GPUAnimation {

// Marks a model prepared for instanced animation; it carries no data of its own.
class GPUAnimator : public engine::Behaviour {
  KOVRAIL_TYPE(GPUAnimator)
};

}  // namespace Kovrail::GPUAnimation
