#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/math/MathUtils.h"
#include "game/core/ITrainPneumatic.h"

namespace Kovrail::Systems {

// The cab's air gauges: a needle sweeps 270° over the full scale of its dial (16 for the
// train and brake lines, 6 for the brake cylinder, gauge units). The scale is not clamped:
// an overfilled line turns its needle past the end of the dial.
struct Manometers {
  static constexpr float kSweepDegrees = 270.0f;
  static constexpr float kLineFullScale = 16.0f;
  static constexpr float kCylinderFullScale = 6.0f;

  static float LineAngle(float pressure) { return pressure / kLineFullScale * kSweepDegrees; }
  static float CylinderAngle(float pressure) {
    return pressure / kCylinderFullScale * kSweepDegrees;
  }

  // The rest rotation followed by the turn about the needle's own Z axis. A missing needle
  // is skipped.
  static void Turn(engine::Transform* needle, const glm::quat& rest, float degrees) {
    if (needle)
      needle->SetLocalRotation(rest * engine::MathUtils::AngleAxis(degrees, glm::vec3(0, 0, 1)));
  }

  static glm::quat RestOf(const engine::Transform* needle) {
    return needle ? needle->GetLocalRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }

  // Sets the three needles from the pneumatics.
  static void Show(const ITrainPneumatic& pneumatic, engine::Transform* trainLine,
                   const glm::quat& trainLineRest, engine::Transform* brakeLine,
                   const glm::quat& brakeLineRest, engine::Transform* brakeCylinder,
                   const glm::quat& brakeCylinderRest) {
    Turn(trainLine, trainLineRest, LineAngle(pneumatic.TrainLinePressure()));
    Turn(brakeLine, brakeLineRest, LineAngle(pneumatic.BrakeLinePressure()));
    Turn(brakeCylinder, brakeCylinderRest, CylinderAngle(pneumatic.BrakeCylinderPressure()));
  }
};

}  // namespace Kovrail::Systems
