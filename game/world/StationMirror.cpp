#include "game/world/StationMirror.h"

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "game/frontend/Settings.h"
#include "game/world/MirrorReflection.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationMirror, "Kovrail.StationMirror", void)

namespace Kovrail {

namespace {

// A viewer standing on the mirror camera gives no direction to look in.
constexpr float kMinDirectionLength = 0.00001f;
// Beyond this a platform mirror (a metre across) is a few pixels of the picture: its camera
// rests, as it does off screen. The driver it serves stands a few metres from it. Metres.
constexpr float kViewDistance = 60.0f;

}  // namespace

void StationMirror::Reflect(engine::TypeBuilder<StationMirror>& type) {
  type.Field("_mirrorCamera", &StationMirror::_mirrorCamera);
}

void StationMirror::Awake() {
  // An assigned camera wins. Otherwise the children are searched in order and the first camera
  // found is taken; one on the mirror's own object is not considered.
  if (!_mirrorCamera) {
    for (engine::Transform* child : GetTransform().GetChildren()) {
      if (auto* camera = child->GetGameObject().GetComponentInChildren<engine::Camera>(true)) {
        _mirrorCamera = camera;
        break;
      }
    }
  }
  if (engine::Camera* camera = _mirrorCamera.Get()) _cameraTransform = &camera->GetTransform();
  ChangeState(false);
}

void StationMirror::ChangeState(bool state) {
  _isEnabled = state;
  ApplyCameraState();
}

void StationMirror::ApplyCameraState() {
  if (engine::Camera* camera = _mirrorCamera.Get())
    camera->SetEnabled(_isEnabled && Settings::MirrorsEnabled() && m_onScreen && m_inReach);
}

void StationMirror::LateUpdate() {
  engine::Camera* camera = _mirrorCamera.Get();
  engine::Transform* cameraTransform = _cameraTransform.Get();
  if (!_isEnabled || !camera || !cameraTransform) return;
  engine::Camera* viewer = RefreshViewer(_mainCamera.Get());
  _mainCamera = viewer;
  if (!viewer) return;
  _mainCameraTransform = &viewer->GetTransform();
  const glm::vec3 away = viewer->GetTransform().GetPosition() - cameraTransform->GetPosition();
  if (const bool inReach = glm::dot(away, away) <= kViewDistance * kViewDistance;
      inReach != m_inReach) {
    m_inReach = inReach;
    ApplyCameraState();
  }
  if (!camera->IsEnabled()) return;
  const glm::vec3 look = ReflectedView(viewer->GetTransform().GetPosition(),
                                       cameraTransform->GetPosition(), GetTransform().Forward());
  if (glm::dot(look, look) < kMinDirectionLength * kMinDirectionLength) return;
  cameraTransform->SetRotation(engine::MathUtils::LookRotation(look, glm::vec3(0, 1, 0)));
}

void StationMirror::OnBecameVisible() {
  m_onScreen = true;
  ApplyCameraState();
}

void StationMirror::OnBecameInvisible() {
  m_onScreen = false;
  ApplyCameraState();
}

}  // namespace Kovrail
