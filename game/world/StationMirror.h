#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/IVisibilityReceiver.h"

namespace Kovrail {

// A mirror on a platform: a camera behind the mirror surface turned each frame so that it
// shows the viewer's view reflected about the surface. Renders only while its station is
// awake, the mirrors setting is on, the surface is on screen and the viewer within 60 m.
class StationMirror : public engine::Behaviour, public engine::IVisibilityReceiver {
  KOVRAIL_TYPE(StationMirror)

  engine::Ref<engine::Camera> _mirrorCamera;  // authored, else the first camera below
  engine::Ref<engine::Transform> _cameraTransform;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::Transform> _mainCameraTransform;
  bool _isEnabled = false;

  // Switched by the station; the camera renders only when the mirrors setting allows too.
  void ChangeState(bool state);

  void Awake() override;
  void LateUpdate() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

 private:
  // The camera renders while the station is awake, the setting allows, the surface is on
  // screen and the viewer near enough to see what it shows.
  void ApplyCameraState();

  bool m_onScreen = true;  // until the renderer reports otherwise
  bool m_inReach = true;
};

}  // namespace Kovrail
