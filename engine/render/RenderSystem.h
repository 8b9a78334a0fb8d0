#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class World;

// The rendering state of one world (a world service: world.GetService<RenderSystem>()):
// its enabled cameras and lights, its renderers, and the backend that draws them. The
// frame loop calls RenderFrame once per frame, after LateUpdate; it draws through the
// backend and then tells each renderer's IVisibilityReceiver components about changes in
// visibility. Main thread only.
class RenderSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Starts with a NullRenderBackend. A null argument puts a fresh null backend back.
  void SetBackend(std::shared_ptr<RenderBackend> backend);
  RenderBackend& GetBackend() const { return *m_backend; }

  // Draws this frame. A second call within the same frame does nothing, so it is safe to
  // wire from more than one place.
  void RenderFrame();
  // A run that nobody watches (headless drives) switches rendering off: no frame is drawn or
  // culled, renderers keep the visibility they had, and the world is no longer watched.
  void SetRenderingEnabled(bool enabled);
  bool IsRenderingEnabled() const { return m_renderingEnabled; }
  std::uint64_t FramesRendered() const { return m_framesRendered; }

  // Enabled cameras and lights in the order they were enabled; every awake renderer, in no
  // particular order.
  const std::vector<Camera*>& GetCameras() const { return m_cameras; }
  const std::vector<Light*>& GetLights() const { return m_lights; }
  const std::vector<Renderer*>& GetRenderers() const { return m_renderers; }

 private:
  friend class Camera;
  friend class Light;
  friend class Renderer;

  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  void AddLight(Light& light);
  void RemoveLight(Light& light);
  void AddRenderer(Renderer& renderer);
  void RemoveRenderer(Renderer& renderer);
  void ApplyVisibility(const engine::RenderFrame& frame);

  World& m_world;
  std::shared_ptr<RenderBackend> m_backend;
  std::vector<Camera*> m_cameras;
  std::vector<Light*> m_lights;
  std::vector<Renderer*> m_renderers;
  std::uint64_t m_framesRendered = 0;
  std::uint64_t m_lastFrameNumber = 0;
  bool m_renderedAny = false;
  bool m_renderingEnabled = true;
};

}  // namespace engine
