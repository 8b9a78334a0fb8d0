/*
 * Holds the size, depth bits and sample count of a texture that cameras draw into.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::RenderTexture, "Engine.RenderTexture", engine::Texture)

namespace engine {

void RenderTexture::Reflect(TypeBuilder<RenderTexture>& type) {
  type.Field("Width", &RenderTexture::m_width)
      .Field("Height", &RenderTexture::m_height)
      .Field("DepthBits", &RenderTexture::m_depthBits)
      .Field("AntiAliasing", &RenderTexture::m_antiAliasing);
}

// Sizes below 1 become 1, in the base and here alike.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(std::max(width, 1), std::max(height, 1), {}),
      m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_depthBits(depthBits) {}

void RenderTexture::SetAntiAliasing(int samples) {
  // Rounds down to a power of two up to 8: 6 gives 4, 16 gives 8, 0 or less gives 1.
  int supported = 1;
  while (supported < 8 && supported * 2 <= samples) supported *= 2;
  m_antiAliasing = supported;
}

}  // namespace engine
