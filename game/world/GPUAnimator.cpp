/*
 * Registers the marker component under its type name; there are no fields to reflect.
 */
#include "game/world/GPUAnimator.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::GPUAnimation::GPUAnimator, "Kovrail.GPUAnimation.GPUAnimator", void)

namespace Kovrail::GPUAnimation {

void GPUAnimator::Reflect(engine::TypeBuilder<GPUAnimator>&) {}

}  // namespace Kovrail::GPUAnimation
