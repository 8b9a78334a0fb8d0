/*
 * Keeps a mirror on one camera until that camera is disabled or its object goes inactive, then
 * turns to the main one.
 */
#include "game/world/MirrorReflection.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace Kovrail {

engine::Camera* RefreshViewer(engine::Camera* remembered) {
  if (remembered && remembered->IsEnabled() && remembered->GetGameObject().IsActiveInHierarchy())
    return remembered;
  return engine::Camera::Main();
}

}  // namespace Kovrail
