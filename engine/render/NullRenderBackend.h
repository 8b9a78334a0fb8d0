#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// The headless backend: draws nothing, but culls exactly as a real backend would (so
// visibility notifications work in tests and scripted runs) and records the last frame.
class NullRenderBackend : public RenderBackend {
 public:
  struct CameraRecord {
    Ref<Camera> camera;
    std::string name;  // of the camera's object
    bool toTexture = false;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::size_t rendererCount = 0;  // renderers inside this camera's view
  };
  struct FrameRecord {
    std::uint64_t frameNumber = 0;
    std::vector<CameraRecord> cameras;
    std::size_t visibleRendererCount = 0;  // seen by at least one camera
    std::size_t lightCount = 0;
  };

  std::string_view Name() const override { return "null"; }
  void Render(RenderFrame& frame) override;

  std::uint64_t FramesRendered() const { return m_framesRendered; }
  const FrameRecord& LastFrame() const { return m_lastFrame; }

 private:
  std::uint64_t m_framesRendered = 0;
  FrameRecord m_lastFrame;
};

}  // namespace engine
