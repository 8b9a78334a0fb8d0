#include "game/ai/TrackAheadMemo.h"

#include <glm/geometric.hpp>

namespace Kovrail::AI {

bool TrackAheadMemo::Holds(const Route& route, const RoutePoint& from, const glm::vec3& direction,
                           float distance, bool forward, std::int32_t maxIterations) const {
  if (m_ahead.list.get() != &route.Points() || m_from != &from ||
      m_moveCount != route.MoveCount() || m_distance != distance || m_forward != forward ||
      m_maxIterations != maxIterations)
    return false;
  const glm::vec3 turn = direction - m_ahead.direction;
  return glm::dot(turn, turn) < m_ahead.directionSlack * m_ahead.directionSlack;
}

bool TrackAheadMemo::SurelyClear(const Route& route, const RoutePoint& from,
                                 const glm::vec3& direction, float distance, bool forward,
                                 std::int32_t maxIterations, std::uint8_t trainId) {
  if (!Holds(route, from, direction, distance, forward, maxIterations)) {
    route.TracePointsAhead(from, direction, distance, forward, maxIterations, m_ahead);
    m_from = &from;
    m_moveCount = route.MoveCount();
    m_distance = distance;
    m_forward = forward;
    m_maxIterations = maxIterations;
    ++m_traces;
  }
  for (const RoutePoint* point : m_ahead.points) {
    const std::uint8_t holder = point->GetOccipiedId();
    if (holder != 0 && holder != trainId) return false;
  }
  return true;
}

}  // namespace Kovrail::AI
