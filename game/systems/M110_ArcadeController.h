#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/FloatCurve.h"
#include "game/core/BaseSystem.h"
#include "game/core/IEngine.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"

namespace Kovrail::Systems {

// The M110's traction controller: ten traction and ten brake positions that scale one
// traction and one braking curve, with no scheme-assembly delay. While the speed
// supervision reports overspeed it brakes with the full braking curve.
class M110_ArcadeController : public BaseSystem, public ITrainController, public IEngine {
  KOVRAIL_TYPE(M110_ArcadeController)

  static constexpr int MaxPosition = 10;

  int Position() const override { return m_position; }
  void SetPosition(int value) override { m_position = value; }
  int MaxForwardPosition() const override { return MaxPosition; }
  int MaxBackwardPosition() const override { return MaxPosition; }
  engine::Event<int, int>& PositionChanged() override { return m_positionChanged; }

  // Acceleration in m/s^2 at full traction, by relative speed Speed / 90.
  engine::FloatCurve _forwardAccelerationCurve = engine::FloatCurve::EaseInOut(0, 0.3f, 1, 0.1f);
  // Deceleration in m/s^2 at full braking, by relative speed.
  engine::FloatCurve _backwardAccelerationCurve = engine::FloatCurve::EaseInOut(0, 0.3f, 1, 0.1f);

  engine::Ref<ITrainPneumatic> Pneumatic;

  void Init(BaseTrain* train) override;
  void Calculate() override;

 private:
  int m_position = 0;
  engine::Event<int, int> m_positionChanged;
  engine::Ref<ITrainARS> _ars;
  int _lastControllerPosition = 0;
};

}  // namespace Kovrail::Systems
