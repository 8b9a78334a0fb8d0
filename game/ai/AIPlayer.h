#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ai/TrackAheadMemo.h"
#include "game/train/IPointReceiver.h"

namespace Kovrail {

class BaseTrain;
class HeadWagon;
class Route;
namespace AI {
class AITrainController;
class TrafficQueries;
}  // namespace AI

// The computer driver on a head wagon: reads the route as the train passes its points, sets
// the stop at each station, stands there with the doors open for a fixed time, and stops
// short while another train holds the track ahead. Only the driver of the driving head wagon
// is enabled.
//
// The occupancy and distance questions are walked on the task pool; their answers come back
// on the main thread, and several may be on their way at once. A frame never waits for them.
class AIPlayer : public engine::Behaviour, public IPointReceiver {
  KOVRAIL_TYPE(AIPlayer)

  // How far ahead another train stops this one, metres, and how many points are examined.
  static constexpr float OccupiedLookAhead = 500.0f;
  static constexpr int OccupiedMaxIterations = 50;
  // How far beyond the point where another train was seen the train is held, metres.
  static constexpr float HoldDistance = 100.0f;
  // The station stop: doors open, then closed, then no new stop while pulling out; seconds.
  static constexpr double DoorsOpenSeconds = 15.0;
  static constexpr double DoorsClosedSeconds = 4.0;
  static constexpr double PullOutSeconds = 3.0;

  engine::Ref<AI::AITrainController> _controller;
  engine::Ref<HeadWagon> parentWagon;
  // A station stop is in progress.
  bool isPlacingPassengers = false;
  // The train is held until the track ahead clears.
  bool onOccupiedZone = false;
  // The stop to go back to once the track ahead clears (none: run free).
  std::optional<glm::vec3> lastTarget;

  void Start() override;
  void Update() override;

  void OnPassedPoint(RoutePoint& point) override;
  // Enables this driver with its head wagon's cab, and switches the head lights with it.
  void OnCabineStateChanged(bool newState);

  engine::Routine WaitForPassengers();
  // Holds the train short of the point 100 m beyond `point`, or of the stop it approaches
  // when that comes first, until no other train holds the track ahead of `point`. Ignored
  // while the train is already held.
  engine::Routine WaitForFreeRoute(RoutePoint* point);

 private:
  void LookUpParts();
  // Turns the train's door side to the platform of the station it has entered.
  void FaceStationPlatform(BaseTrain& train);
  BaseTrain* OwnTrain() const;
  AI::TrafficQueries& Queries() const;
  // Whether the stop being approached lies ahead and no further than `hold`: the train is
  // then held at the stop instead. Held beyond it, it would stand past its place at the
  // platform, where the code in force may be the stop code (0) after a terminus platform,
  // and never start again.
  bool StopComesFirst(const glm::vec3& hold) const;
  // The target to restore when a hold ends: none for a stop that already lies behind.
  std::optional<glm::vec3> TargetToRestore() const;

  engine::Subscription _cabineSubscription;
  // lastTarget is a world position: it moves with the route when the world shifts.
  engine::Subscription _routeMoved;
  std::uint16_t _facedStationId = 0;
  AI::TrackAheadMemo _trackAhead;
  AI::TrafficQueries* _queries = nullptr;  // the world's, looked up at Start
};

}  // namespace Kovrail
