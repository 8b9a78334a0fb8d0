#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/BaseSystem.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"

namespace Kovrail::Systems {

class ArcadePneumatic;

// The train's speed supervision: turns the code sent by the track into a speed limit,
// brakes through the pneumatic valves when the train runs too fast, tells the controller
// when the first brake stage was not enough, holds the train while the doors are open and
// stops a train that creeps without traction. Speeds in km/h.
class ARS_Arcade : public BaseSystem, public ITrainARS {
  KOVRAIL_TYPE(ARS_Arcade)

  // Limits of a fresh supervision; index k belongs to the code bit of value 2^k.
  static const std::vector<std::int32_t>& DefaultArsLimits();

  Signalling::ALSCode CurrentCode() const override { return m_CurrentCode; }
  void SetCurrentCode(Signalling::ALSCode code) override;
  bool IsOverspeeding() const override { return m_isOverspeeding; }
  bool VZ1Ineffective() const override { return m_vz1Ineffective; }
  engine::Event<Signalling::ALSCode>& AlsCodeChanged() override { return m_alsCodeChanged; }

  // When false, codes are still stored and announced but nothing is supervised.
  bool Enabled = true;
  // Seconds the first brake stage is given before it is judged.
  float BrakeValve1Time = 1.0f;
  // Seconds of creeping before the stopping brake is applied.
  float AntiSlideTime = 7.0f;
  // Speed below which the low-speed rules apply, km/h.
  float AntiSlideMaxSpeed = 5.5f;
  // Limit per code bit, km/h.
  std::vector<std::int32_t> ArsLimits = DefaultArsLimits();
  std::int32_t CurrentLimitIndex = 0;
  engine::Ref<ArcadePneumatic> Pneumatic;
  engine::Ref<ITrainController> Controller;
  // Countdown of the creeping time, seconds.
  float AntiSlideTimer = 0.0f;

  // The limit in force, km/h: 20 until the first code arrives.
  std::int32_t CurrentLimit() const;

  void Init(BaseTrain* train) override;
  void Calculate() override;

 private:
  void UpdateLimitIndex(Signalling::ALSCode code);
  // Opens VZ1; if that is not enough within BrakeValve1Time, reports VZ1 ineffective until
  // the speed is under the limit and the driver has returned the controller to 0.
  engine::Routine BrakeValveRoutine();

  bool m_isOverspeeding = false;
  bool m_vz1Ineffective = false;
  engine::Event<Signalling::ALSCode> m_alsCodeChanged;
  Signalling::ALSCode m_CurrentCode = Signalling::ALSCode::None;
};

}  // namespace Kovrail::Systems
