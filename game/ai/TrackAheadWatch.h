#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"

namespace Kovrail {
class BaseTrain;
class HeadWagon;
class Route;
class RoutePoint;
class Wagon;
}  // namespace Kovrail

namespace Kovrail::AI {

// Watches whether another train holds the track ahead of a train's driving end, the way the
// computer drivers keep their distance. The question is walked on the task pool; Update,
// called once per frame on the main thread, picks up a finished answer and asks again, so
// a frame never waits and at most one walk per watch is in flight.
class TrackAheadWatch {
 public:
  // How many points a walk examines at most, as the computer drivers do.
  static constexpr std::int32_t DefaultMaxIterations = 50;

  // Collects the answer of the walk in flight, if it has finished, then starts the next walk
  // from the point ahead of the leading bogie of `train`'s driving head wagon. Without a
  // drive route or a driving head wagon nothing is asked and the last answer stays.
  void Update(const BaseTrain& train, float distance,
              std::int32_t maxIterations = DefaultMaxIterations);
  // Whether any walk has answered yet.
  bool HasAnswer() const { return m_hasAnswer; }
  // The latest answer: another train holds a point within `distance` metres ahead. False
  // before the first answer.
  bool Occupied() const { return m_occupied; }
  // Forgets the answers and ignores the walk in flight (for a watch taken over by another
  // train).
  void Reset();

  // The direction a wagon travels in: its facing, turned about for a reversed wagon.
  static glm::vec3 TravelDirection(const Wagon& wagon);
  // The point ahead of the leading bogie of `head`, or null before it was placed.
  static RoutePoint* LeadingPoint(const HeadWagon& head);
  // The route of the running drive (the game manager's), or null.
  static Route* DriveRoute();
  // Asks once, on the task pool, whether a train other than `train` holds a point within
  // `distance` metres ahead of its driving head wagon. An invalid task when there is nothing
  // to ask from (no route, no driving head wagon).
  static engine::Task<bool> Ask(const BaseTrain& train, float distance,
                                std::int32_t maxIterations = DefaultMaxIterations);

 private:
  engine::Task<bool> m_pending;
  bool m_hasAnswer = false;
  bool m_occupied = false;
};

}  // namespace Kovrail::AI
