#pragma once

#include <memory>
#include <string>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {
class Renderer;
}

namespace Kovrail::GPUAnimation {

// One baked passenger animation for the instanced-animation player: its timing and the
// texture the frames are baked into.
class GPUAnimation : public engine::Asset {
  KOVRAIL_TYPE(GPUAnimation)

  std::string Name;
  float FrameRate = 30.0f;  // baked frames per second
  float Length = 0.0f;      // seconds
  engine::AssetRef<engine::Texture> _texture;

  // A new animation named like the clip, with its frame rate and length. The frames are
  // baked into _texture by the content tools, not here; the renderer is what they bake for.
  static std::shared_ptr<GPUAnimation> CreateFromAnimationClip(
      const engine::GpuAnimationClip& source, const engine::Renderer* renderer);
};

}  // namespace Kovrail::GPUAnimation
