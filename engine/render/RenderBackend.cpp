/*
 * Holds the two tests that backends share: whether a renderer is drawn at all, and whether one
 * camera sees it; the second does not repeat the first, so callers need both.
 */
#include "engine/render/RenderBackend.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

bool RenderBackend::IsDrawable(const Renderer& renderer) {
  return renderer.IsActiveAndEnabled() && !renderer.IsDestroyPending() &&
         !renderer.GetGameObject().IsDestroyPending();
}

bool RenderBackend::IsInView(const Camera& camera, const Frustum& frustum, const Renderer& renderer,
                             const RenderBounds& worldBounds) {
  return camera.SeesLayer(renderer.GetGameObject().GetLayer()) && frustum.Intersects(worldBounds);
}

}  // namespace engine
