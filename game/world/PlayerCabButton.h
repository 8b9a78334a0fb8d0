#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Kovrail {

// The on-screen button that takes the walking driver back into the cab.
class PlayerCabButton : public engine::Behaviour {
  KOVRAIL_TYPE(PlayerCabButton)

  engine::Ref<engine::Button> PressButton;

  void Start() override;
  void HandlePress();

 private:
  engine::Subscription _click;
};

}  // namespace Kovrail
