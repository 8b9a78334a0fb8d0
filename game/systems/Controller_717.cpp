#include "game/systems/Controller_717.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/MathUtils.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Controller_717, "Kovrail.Controller_717", Kovrail::Controller_Visual)

namespace Kovrail {

void Controller_717::Reflect(engine::TypeBuilder<Controller_717>& type) {
  type.Field("_Rotations", &Controller_717::_Rotations).Field("_Sounds", &Controller_717::_Sounds);
}

void Controller_717::OnPositionChanged(int, int newPosition) {
  if (!InActiveCab()) return;
  // The driving controls never leave -3..+3; a shorter authored array simply has no angle
  // or click for the missing positions.
  const int index = newPosition - FirstPosition;
  if (index < 0) return;
  const auto slot = static_cast<std::size_t>(index);
  if (engine::Transform* lever = _ControllerObject.Get(); lever && slot < _Rotations.size())
    lever->SetLocalRotation(engine::MathUtils::Euler(_Rotations[slot], 0.0f, 0.0f));
  static const engine::AssetRef<engine::AudioClip> kNoSound;
  PlaySound(slot < _Sounds.size() ? _Sounds[slot] : kNoSound);  // a reference, not a copy
}

}  // namespace Kovrail
