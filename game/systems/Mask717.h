#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/train/IHeadLight.h"

namespace Kovrail {

// The head lights of the 81-717's front mask: one object holding the lamps, shown while
// the lights are on.
class Mask717 : public engine::Behaviour, public IHeadLight {
  KOVRAIL_TYPE(Mask717)

  engine::Ref<engine::GameObject> _headLight;

  void ChangeState(bool newState) override;
};

}  // namespace Kovrail
