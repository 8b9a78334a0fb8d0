#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/FloatCurve.h"
#include "game/core/BaseSystem.h"
#include "game/core/IEngine.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"

namespace Kovrail::Systems {

// The 81-717 family's traction controller: each position has an acceleration curve, and
// leaving neutral takes a random scheme-assembly time before any effort acts. While the
// speed supervision reports overspeed traction coasts; once the first brake stage was not
// enough it brakes with the first table entry until the driver returns to 0.
class ArcadeController : public BaseSystem, public ITrainController, public IEngine {
  KOVRAIL_TYPE(ArcadeController)

  // One row of the position table.
  struct ControllerSpeed : engine::Reflected {
    KOVRAIL_TYPE(ControllerSpeed)

    int position = 0;
    // Argument: the relative speed Speed / maxSpeed; value x 10: the speed change in km/h
    // per second.
    engine::FloatCurve accelerationCurve;
  };

  int Position() const override { return m_position; }
  void SetPosition(int value) override { m_position = value; }
  int MaxForwardPosition() const override { return _maxForwardPosition; }
  int MaxBackwardPosition() const override { return _maxBackwardPosition; }
  engine::Event<int, int>& PositionChanged() override { return m_positionChanged; }

  // False while the scheme is still being assembled after leaving neutral.
  bool SchemeAssemblied() const { return _currentTime <= 0.0f || m_position == 0; }

  int _maxForwardPosition = 0;
  int _maxBackwardPosition = 0;
  // The position table; the first entry is the one the speed supervision forces.
  std::vector<ControllerSpeed> targetSpeeds;
  // The speed traction drives toward, and the divisor of the relative speed, km/h.
  float maxSpeed = 90.0f;
  // Range of the random scheme-assembly delay (minimum, maximum), seconds.
  glm::vec2 _controllerChangeTime{1.0f, 2.0f};

  void Init(BaseTrain* train) override;
  void Calculate() override;

 private:
  void LookUpTargetSpeed();
  void NoticePositionChange();
  void UpdateSupervisionLatch(bool overspeeding, bool vz1Ineffective);
  void ApplyEffort(float dt, bool overspeeding);

  int m_position = 0;
  engine::Event<int, int> m_positionChanged;

  // The table entry in force.
  ControllerSpeed _targetSpeed;
  engine::Ref<ITrainPneumatic> _pneumatic;
  engine::Ref<ITrainARS> _ars;
  int _lastControllerPosition = 0;
  // Traction blocked and braking forced by the speed supervision, until the driver
  // returns to 0.
  bool _controllerBlockedByArs = false;
  // Scheme-assembly countdown, seconds; effort acts only once it is over.
  float _currentTime = 0.0f;
};

}  // namespace Kovrail::Systems
