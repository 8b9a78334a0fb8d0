#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace Kovrail {

class HeadWagon;

// The desk's camera screens: they render only in the cab in use and with mirrors allowed.
class PultCameras : public engine::Behaviour {
  KOVRAIL_TYPE(PultCameras)

  std::vector<engine::Ref<engine::Camera>> _cameras;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void ChangeState(bool newState);

 private:
  void OnSettingsChanged();

  engine::Ref<HeadWagon> _headWagon;
  engine::Subscription _cabineSubscription;
  engine::Subscription _settingsSubscription;
};

}  // namespace Kovrail
