#pragma once

#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/FloatCurve.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/LayerMask.h"
#include "game/core/GameTypes.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Kovrail {
class TrainLighting;
}

namespace Kovrail::World {

// A lighting zone along the track (a box trigger): the wagons inside get the brightness of
// `lightCurve` at their fraction of the way through the box along `alongAxis`.
class LightTrigger : public engine::Behaviour, public engine::ITriggerReceiver {
  KOVRAIL_TYPE(LightTrigger)

  engine::LayerMask trainMask;  // layers of the train colliders the zone reacts to
  engine::FloatCurve lightCurve = engine::FloatCurve::Constant(0.0f, 1.0f, 1.0f);
  VectorAxis alongAxis = VectorAxis::X;
  // The box on the zone's own object when not set.
  engine::Ref<engine::BoxCollider> lightArea;
  // The wagons inside, each collider once.
  std::vector<std::pair<engine::Ref<engine::Collider>, engine::Ref<TrainLighting>>> cachedLightings;

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The brightness at a world position: the curve at the fraction of the way from the box's
  // start face to its end face, not clamped (the curve holds its end values beyond them).
  float GetLightValue(const glm::vec3& position) const;
};

}  // namespace Kovrail::World
