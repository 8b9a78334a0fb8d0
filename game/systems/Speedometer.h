#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {
class BaseTrain;
}  // namespace Kovrail

namespace Kovrail::Systems {

// A needle speedometer on a cab desk (the 81-717's dial beside its ARS readout): the needle
// turns about its own Z axis from the rotation it had at start, `_sweep` degrees over
// `_fullScale` km/h, and stops at the end of the dial. Only the picture reads it, so in a
// world that nothing draws the needle stays where it is.
class Speedometer : public engine::Behaviour {
  KOVRAIL_TYPE(Speedometer)

  engine::Ref<engine::Transform> _needle;
  float _fullScale = 100.0f;                          // km/h at the end of the dial
  float _sweep = 270.0f;                              // degrees from 0 to `_fullScale`
  glm::quat _needleRotation{1.0f, 0.0f, 0.0f, 0.0f};  // rest pose, recorded at start
  engine::Ref<BaseTrain> _train;

  // The needle's turn from rest at a speed (km/h).
  float AngleAt(float speed) const;

  void Start() override;
  void Update() override;
};

}  // namespace Kovrail::Systems
