/*
 * Turns a cab needle to match the train's speed. Start records the needle's rest rotation and the
 * train of the enclosing head wagon; Update rotates from that stored rest each frame, so the turns
 * do not add up.
 */
#include "game/systems/Speedometer.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "game/systems/Manometers.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::Speedometer, "Kovrail.Systems.Speedometer", void)

namespace Kovrail::Systems {

void Speedometer::Reflect(engine::TypeBuilder<Speedometer>& type) {
  TransformRefField::Add(type, "_needle", &Speedometer::_needle);
  type.Field("_fullScale", &Speedometer::_fullScale).Field("_sweep", &Speedometer::_sweep);
}

float Speedometer::AngleAt(float speed) const {
  if (_fullScale <= 0.0f) return 0.0f;
  return std::clamp(speed / _fullScale, 0.0f, 1.0f) * _sweep;
}

void Speedometer::Start() {
  RestWhileUnwatched();  // the needle is only drawn
  auto* wagon = GetGameObject().GetComponentInParent<HeadWagon>(true);
  _train = wagon ? wagon->Train() : nullptr;
  _needleRotation = Manometers::RestOf(_needle.Get());
}

void Speedometer::Update() {
  if (const BaseTrain* train = _train.Get())
    Manometers::Turn(_needle.Get(), _needleRotation, AngleAt(train->Speed));
}

}  // namespace Kovrail::Systems
