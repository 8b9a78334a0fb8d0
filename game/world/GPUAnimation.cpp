/*
 * Registers the baked animation asset, exposes its fields by name and creates new assets from a
 * clip's timing.
 */
#include "game/world/GPUAnimation.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::GPUAnimation::GPUAnimation, "Kovrail.GPUAnimation.GPUAnimation",
                      engine::Asset)

namespace Kovrail::GPUAnimation {

void GPUAnimation::Reflect(engine::TypeBuilder<GPUAnimation>& type) {
  type.Field("Name", &GPUAnimation::Name)
      .Field("FrameRate", &GPUAnimation::FrameRate)
      .Field("Length", &GPUAnimation::Length)
      .Field("_texture", &GPUAnimation::_texture);
}

std::shared_ptr<GPUAnimation> GPUAnimation::CreateFromAnimationClip(
    const engine::GpuAnimationClip& source, const engine::Renderer*) {
  // Name, rate and length are copied, so later changes to the clip do not reach the animation.
  // _texture keeps its default.
  auto animation = std::make_shared<GPUAnimation>();
  animation->Name = source.name;
  animation->FrameRate = source.frameRate;
  animation->Length = source.length;
  return animation;
}

}  // namespace Kovrail::GPUAnimation
