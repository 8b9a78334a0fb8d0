#pragma once

#include "engine/assets/Texture.h"

namespace engine {

// A texture that a camera draws into (mirrors); its size sets the camera's aspect. Its
// pixels live on the graphics device, so the image part of the Texture stays empty.
// An asset file reads {"type": "Engine.RenderTexture", "fields": {"Width": 512, "Height": 256}}.
class RenderTexture : public Texture {
  KOVRAIL_TYPE(RenderTexture)
  RenderTexture() = default;
  RenderTexture(int width, int height, int depthBits = 24);

  // Pixels; the authoritative size of the target (Texture's is only set when made in code).
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetDepthBits() const { return m_depthBits; }
  // Multisample count of the target: 1 (off), 2, 4 or 8.
  int GetAntiAliasing() const { return m_antiAliasing; }
  void SetAntiAliasing(int samples);

 private:
  int m_width = 256;
  int m_height = 256;
  int m_depthBits = 24;
  int m_antiAliasing = 1;
};

}  // namespace engine
