#pragma once

#include "game/core/BaseSystem.h"
#include "game/core/ITrainPneumatic.h"

namespace Kovrail::Systems {

// The train's air brakes: a train line kept charged by a compressor, a brake line that
// follows it, and a brake cylinder filled to one of two fixed pressures by the replacement
// valves VZ1 and VZ2 (commanded by the speed supervision) and emptied when neither is open.
// Pressures in gauge units, rates per second.
class ArcadePneumatic : public BaseSystem, public ITrainPneumatic {
  KOVRAIL_TYPE(ArcadePneumatic)

  // The brake line mirrors the train line up to this pressure.
  static constexpr float MaxBrakeLinePressure = 5.2f;

  float TrainLinePressure() const override { return m_trainLinePressure; }
  float BrakeLinePressure() const override { return m_brakeLinePressure; }
  float BrakeCylinderPressure() const override { return m_brakeCylinderPressure; }
  bool CompressorRunning() const override { return m_compressorRunning; }
  bool BrakeRelease() const override { return m_brakeRelease; }
  bool BrakeCharge() const override { return m_brakeCharge; }

  // Cylinder pressure that valve VZ1 fills to.
  float VZ1Pressure = 1.1f;
  // Cylinder pressure that valve VZ2 fills to.
  float VZ2Pressure = 2.5f;
  // Train line pressure at start when it is not randomised.
  float StartTrainLinePressure = 6.3f;
  // Start the train line anywhere between the compressor's start and stop pressures.
  bool RandomTrainLinePressure = false;
  // Valve commands, written by the speed supervision and read at the next step; they stay
  // until it clears them.
  bool SetVZ1 = false;
  bool SetVZ2 = false;
  // The compressor starts below this train line pressure...
  float CompressorStartPressure = 0.0f;
  // ...and stops once the line has reached this one.
  float CompressorStopPressure = 0.0f;
  // Train line pressure added per second while the compressor runs.
  float CompressorPerformance = 0.0f;

  void Init(BaseTrain* train) override;
  void Calculate() override;

 private:
  float m_trainLinePressure = 0.0f;
  float m_brakeLinePressure = 0.0f;
  float m_brakeCylinderPressure = 0.0f;
  bool m_brakeRelease = false;
  bool m_brakeCharge = false;
  bool m_compressorRunning = false;
  // Change of the cylinder pressure in the last step.
  float _BrakeCylinderDelta = 0.0f;
};

}  // namespace Kovrail::Systems
