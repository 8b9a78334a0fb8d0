#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {
class BaseTrain;
class HeadWagon;
class ITrainPneumatic;
}  // namespace Kovrail

namespace Kovrail::Systems {

// The air gauges of an 81-717 cab: train line, brake line and brake cylinder needles. They
// only feed the picture, so in a world that nothing draws they stay where they are.
class Indication : public engine::Behaviour {
  KOVRAIL_TYPE(Indication)

  // Each needle is optional.
  engine::Ref<engine::Transform> TrainLineManometer;
  engine::Ref<engine::Transform> BrakeLineManometer;
  engine::Ref<engine::Transform> BrakeCylinderManometer;
  // Rest rotations, recorded at start.
  glm::quat TrainLineManometerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat BrakeLineManometerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat BrakeCylinderManometerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<ITrainPneumatic> TrainPneumatic;
  engine::Ref<BaseTrain> Train;
  engine::Ref<HeadWagon> _Wagon;

  void Start() override;
  void Update() override;
};

}  // namespace Kovrail::Systems
