/*
 * Works out which renderers each camera sees, without drawing. Bounds are gathered once, tested
 * against each camera with a non-empty picture, and the results go both into frame.visible and
 * into a record that replaces the last one when the frame is done.
 */
#include "engine/render/NullRenderBackend.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

void NullRenderBackend::Render(RenderFrame& frame) {
  // Bounds walk the transform chain, so take them once per renderer, not once per camera.
  std::vector<std::optional<RenderBounds>> bounds(frame.renderers.size());
  for (std::size_t i = 0; i < frame.renderers.size(); ++i)
    if (RenderBackend::IsDrawable(*frame.renderers[i])) bounds[i] = frame.renderers[i]->GetBounds();

  FrameRecord record;
  record.frameNumber = frame.frameNumber;
  record.lightCount = frame.lights.size();
  for (Camera* camera : frame.cameras) {
    Frustum frustum = camera->GetFrustum();
    CameraRecord drawn;
    drawn.camera = camera;
    drawn.name = camera->GetGameObject().GetName();
    drawn.toTexture = camera->GetTargetTexture() != nullptr;
    drawn.pixelWidth = camera->GetPixelWidth();
    drawn.pixelHeight = camera->GetPixelHeight();
    if (drawn.pixelWidth <= 0 || drawn.pixelHeight <= 0) {  // an empty rectangle shows nothing
      // Still recorded, with a renderer count of 0, so the camera shows up in the frame record.
      record.cameras.push_back(std::move(drawn));
      continue;
    }
    for (std::size_t i = 0; i < frame.renderers.size(); ++i) {
      if (!bounds[i] || !IsInView(*camera, frustum, *frame.renderers[i], *bounds[i])) continue;
      ++drawn.rendererCount;
      // Set to 1 rather than counted up: a renderer seen by two cameras adds one to each camera's
      // count but only one to the total below. The array is neither sized nor cleared here, so it
      // must arrive zeroed with an entry per renderer.
      frame.visible[i] = 1;
    }
    record.cameras.push_back(std::move(drawn));
  }
  for (std::uint8_t seen : frame.visible) record.visibleRendererCount += seen;
  m_lastFrame = std::move(record);
  ++m_framesRendered;
}

}  // namespace engine
