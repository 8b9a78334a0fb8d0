/*
 * Aims a mirror's camera by where the viewer stands, and switches it with the cab and the mirrors
 * setting. Refresh works out _isActive when either reports a change, and LateUpdate relies on that
 * flag instead of asking again each frame.
 */
#include "game/world/TrainMirror.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "game/frontend/Settings.h"
#include "game/train/HeadWagon.h"
#include "game/world/MirrorReflection.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainMirror, "Kovrail.TrainMirror", void)

namespace Kovrail {

void TrainMirror::Reflect(engine::TypeBuilder<TrainMirror>& type) {
  type.Field("_reflectionPlane", &TrainMirror::_reflectionPlane)
      .Field("_cameraTransform", &TrainMirror::_cameraTransform);
}

void TrainMirror::Awake() {
  RestWhileUnwatched();  // it only aims the mirror's camera
  HeadWagon* head = GetGameObject().GetComponentInParent<HeadWagon>(true);
  _headWagon = head;
  // Without a head wagon there is nothing to subscribe to, and Refresh then keeps the mirror off.
  if (head) _cabineSubscription = head->CabineStateChanged.Subscribe([this](bool) { Refresh(); });
}

void TrainMirror::OnEnable() {
  _settingsSubscription = Settings::SettingsChanged.Subscribe([this] { Refresh(); });
}

void TrainMirror::OnDisable() { _settingsSubscription = {}; }

void TrainMirror::Refresh() {
  HeadWagon* head = _headWagon.Get();
  _isActive = head && head->IsEnabled() && Settings::MirrorsEnabled();
  if (engine::Transform* camera = _cameraTransform.Get())
    camera->GetGameObject().SetActive(_isActive);
}

// TrainCamera places itself in Update, so a viewer moved there is already in its new place here.
void TrainMirror::LateUpdate() {
  engine::Transform* plane = _reflectionPlane.Get();
  engine::Transform* camera = _cameraTransform.Get();
  if (!_isActive || !plane || !camera) return;
  engine::Camera* viewer = RefreshViewer(_mainCamera.Get());
  // Kept as the starting point for the next frame's RefreshViewer; with no viewer the camera keeps
  // its last rotation.
  _mainCamera = viewer;
  if (!viewer) return;
  const glm::vec3 look =
      ReflectedView(viewer->GetTransform().GetPosition(), plane->GetPosition(), plane->Forward());
  camera->SetRotation(engine::MathUtils::LookRotation(look));
}

}  // namespace Kovrail
