#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/BaseSystem.h"
#include "game/core/GameTypes.h"
#include "game/core/IEngine.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"

namespace Kovrail::AI {

// The computer driver's hands: stands in for the traction controller of a computer train and
// sets the train's speed directly. Runs free at the speed of the current track code, or, with
// a target, eases down to rest with the driving head wagon 10 m before it. Speeds in km/h.
class AITrainController : public Systems::BaseSystem,
                          public Systems::ITrainController,
                          public Systems::IEngine {
  KOVRAIL_TYPE(AITrainController)

  // Where the driving head wagon's centre comes to rest, short of the target, metres.
  static constexpr float StopShortDistance = 10.0f;

  engine::Ref<Systems::ITrainARS> _trainArs;
  engine::Ref<BaseTrain> _train;
  // Target speed per track code, indexed by the code's bit number (ALSOCh, ALS0, ALS40,
  // ALS60, ALS70, ALS80).
  std::vector<std::int32_t> ArsLimits{20, 0, 40, 60, 70, 80};
  // Speed change when running free, km/h per second.
  float _accelerationSpeed = 1.2f;

  // Distance from the driving head wagon to the target when it was set, metres.
  float initialDistance = 0.0f;
  // The train's speed when the target was set.
  float initialSpeed = 0.0f;
  // The speed to run at when free.
  float targetSpeed = 0.0f;
  bool firstGotAls = false;

  // Plain stored values: nothing here reads them.
  int Position() const override { return m_position; }
  void SetPosition(int value) override { m_position = value; }
  int MaxForwardPosition() const override { return 1; }
  int MaxBackwardPosition() const override { return 1; }
  // Never raised: the computer driver has no lever.
  engine::Event<int, int>& PositionChanged() override { return m_positionChanged; }

  void Init(BaseTrain* train) override;
  void Calculate() override;

  const std::optional<glm::vec3>& TargetPoint() const { return targetPoint; }
  // Stores the target (also none); with a value, remembers the speed and the distance from
  // the driving head wagon that the approach eases from.
  void SetTargetPoint(const std::optional<glm::vec3>& point);
  void ClearTargetPoint() { targetPoint.reset(); }
  // The lowest code flag decides the target speed; the first code ever received also sets
  // the train's speed at once, since a computer train enters service already running.
  void OnAlsCodeChanged(Signalling::ALSCode newCode);

 private:
  void MoveTowardTargetSpeed(BaseTrain& train, float seconds) const;
  // Straight-line distance from the driving head wagon to `point`; none without a head.
  std::optional<float> DistanceFromHead(const glm::vec3& point) const;

  std::optional<glm::vec3> targetPoint;
  int m_position = 0;
  engine::Event<int, int> m_positionChanged;
  engine::Subscription _alsSubscription;
  // The target is a world position: it moves with the route when the world shifts.
  engine::Subscription _routeMoved;
};

}  // namespace Kovrail::AI
