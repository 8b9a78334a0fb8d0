#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;
class Light;
class Renderer;

// What one frame draws, handed to the backend by the RenderSystem.
struct RenderFrame {
  std::uint64_t frameNumber = 0;
  // Enabled cameras in drawing order: texture targets first, then by depth.
  std::vector<Camera*> cameras;
  // Every awake renderer, including disabled ones and those on inactive objects.
  std::vector<Renderer*> renderers;
  std::vector<Light*> lights;
  // Out: per renderer (same index), whether some camera saw it. All false on entry.
  std::vector<std::uint8_t> visible;
};

// Draws the world's cameras once per frame. Implementations: NullRenderBackend (headless:
// decides visibility and records what it would draw) and the desktop OpenGL backend. Every
// implementation must fill RenderFrame::visible, because game logic (mirrors) depends on it.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual std::string_view Name() const = 0;
  virtual void Render(RenderFrame& frame) = 0;

  // Whether the renderer takes part in drawing at all: enabled, active, not being destroyed.
  static bool IsDrawable(const Renderer& renderer);
  // Whether the camera sees a drawable renderer: its layer is in the culling mask and its
  // bounds reach into the frustum (taken from the camera once per frame by the caller).
  static bool IsInView(const Camera& camera, const Frustum& frustum, const Renderer& renderer,
                       const RenderBounds& worldBounds);
};

}  // namespace engine
