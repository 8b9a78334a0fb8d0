/*
 * Keeps the listed cameras on only while the head wagon reports an active state and mirrors are
 * enabled in the settings. Changes of either one arrive by subscription and end in ChangeState,
 * which combines the two.
 */
#include "game/world/PultCameras.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "game/frontend/Settings.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PultCameras, "Kovrail.PultCameras", void)

namespace Kovrail {

void PultCameras::Reflect(engine::TypeBuilder<PultCameras>& type) {
  type.Field("_cameras", &PultCameras::_cameras);
}

void PultCameras::Start() {
  HeadWagon* head = GetGameObject().GetComponentInParent<HeadWagon>(true);
  _headWagon = head;
  if (!head) return;
  _cabineSubscription =
      head->CabineStateChanged.Subscribe([this](bool state) { ChangeState(state); });
  // The event reports later changes only, so the present state is applied once here.
  ChangeState(head->IsEnabled());
}

void PultCameras::OnEnable() {
  _settingsSubscription = Settings::SettingsChanged.Subscribe([this] { OnSettingsChanged(); });
}

void PultCameras::OnDisable() { _settingsSubscription = {}; }

void PultCameras::OnSettingsChanged() {
  // Before Start there is no head wagon to ask; Start then reads the current setting itself.
  if (HeadWagon* head = _headWagon.Get()) ChangeState(head->IsEnabled());
}

void PultCameras::ChangeState(bool newState) {
  const bool render = newState && Settings::MirrorsEnabled();
  for (auto& camera : _cameras)
    if (engine::Camera* found = camera.Get()) found->SetEnabled(render);
}

}  // namespace Kovrail
