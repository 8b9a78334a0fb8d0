#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "game/route/Route.h"

namespace Kovrail::AI {

// A computer driver asks, on every frame that its train heads for the same point, whether
// another train holds the track ahead. The walk's course over the points depends only on the
// start point, the points' positions and (through the signs of dot products) the direction of
// travel, never on the marks; only the marks change from frame to frame. This keeps the course
// and reads just the marks of its points, tracing it again when the start point, the route,
// its positions or the direction (beyond the course's slack) have changed. Once it found the
// course clear it does not even read the marks again until the occupancy journal tells of a
// new holder on one of its points.
class TrackAheadMemo {
 public:
  // True when no point that Route::AnyPointOccupiedInDistance would examine from `from` with
  // these arguments is held by a train other than `trainId`: its answer now would be false.
  bool SurelyClear(const Route& route, const RoutePoint& from, const glm::vec3& direction,
                   float distance, bool forward, std::int32_t maxIterations, std::uint8_t trainId);
  // How often the course was traced and its marks read (for tests).
  std::uint32_t Traces() const { return m_traces; }
  std::uint32_t MarkReads() const { return m_markReads; }

 private:
  bool Holds(const Route& route, const RoutePoint& from, const glm::vec3& direction, float distance,
             bool forward, std::int32_t maxIterations) const;
  // Whether the journal may hold a new holder for a point of the course since it was found
  // clear for `trainId`.
  bool MayHaveNewHolder(std::uint8_t trainId);

  const RoutePoint* m_from = nullptr;
  std::uint32_t m_moveCount = 0;
  float m_distance = 0.0f;
  bool m_forward = true;
  std::int32_t m_maxIterations = 0;
  Route::PointsAhead m_ahead;
  // The course's points by address, for telling quickly that a noted point is not one of them.
  const RoutePoint* m_lowest = nullptr;
  const RoutePoint* m_highest = nullptr;
  // The course was found clear for m_clearFor, and the journal read up to m_journalSerial.
  bool m_clear = false;
  std::uint8_t m_clearFor = 0;
  std::uint64_t m_journalSerial = 0;
  std::uint32_t m_traces = 0;
  std::uint32_t m_markReads = 0;
};

}  // namespace Kovrail::AI
