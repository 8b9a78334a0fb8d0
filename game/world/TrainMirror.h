#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Kovrail {

class HeadWagon;

// A cab's rear-view mirror: an extra camera turned every frame to show what the driver would
// see reflected in the mirror surface. Renders only in the cab in use with mirrors allowed;
// in a world that nothing draws it is not turned at all (nothing else looks through it).
class TrainMirror : public engine::Behaviour {
  KOVRAIL_TYPE(TrainMirror)

  engine::Ref<engine::Transform> _reflectionPlane;
  engine::Ref<engine::Transform> _cameraTransform;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool IsActive() const { return _isActive; }

 private:
  void Refresh();

  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<HeadWagon> _headWagon;
  bool _isActive = false;
  engine::Subscription _cabineSubscription;
  engine::Subscription _settingsSubscription;
};

}  // namespace Kovrail
