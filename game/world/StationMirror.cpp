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

}  // namespace

void StationMirror::Reflect(engine::TypeBuilder<StationMirror>& type) {
  type.Field("_mirrorCamera", &StationMirror::_mirrorCamera);
}

void StationMirror::Awake() {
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
  if (engine::Camera* camera = _mirrorCamera.Get())
    camera->SetEnabled(state && Settings::MirrorsEnabled());
  _isEnabled = state;
}

void StationMirror::LateUpdate() {
  engine::Camera* camera = _mirrorCamera.Get();
  engine::Transform* cameraTransform = _cameraTransform.Get();
  if (!_isEnabled || !camera || !camera->IsEnabled() || !cameraTransform) return;
  engine::Camera* viewer = RefreshViewer(_mainCamera.Get());
  _mainCamera = viewer;
  if (!viewer) return;
  _mainCameraTransform = &viewer->GetTransform();
  const glm::vec3 look = ReflectedView(viewer->GetTransform().GetPosition(),
                                       cameraTransform->GetPosition(), GetTransform().Forward());
  if (glm::dot(look, look) < kMinDirectionLength * kMinDirectionLength) return;
  cameraTransform->SetRotation(engine::MathUtils::LookRotation(look, glm::vec3(0, 1, 0)));
}

void StationMirror::OnBecameVisible() {
  if (engine::Camera* camera = _mirrorCamera.Get())
    camera->SetEnabled(_isEnabled && Settings::MirrorsEnabled());
}

void StationMirror::OnBecameInvisible() {
  if (engine::Camera* camera = _mirrorCamera.Get()) camera->SetEnabled(false);
}

}  // namespace Kovrail
