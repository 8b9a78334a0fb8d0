/*
 * Answers the track-ahead question with as little repeated work as it can. SurelyClear first asks
 * Holds whether the kept course still fits the question and traces it anew if not. For a kept
 * course that was clear, MayHaveNewHolder checks the journal, and the marks are read again only if
 * it cannot rule out a new holder.
 */
#include "game/ai/TrackAheadMemo.h"

#include <algorithm>
#include <functional>

#include <glm/geometric.hpp>

#include "game/route/OccupancyJournal.h"

namespace Kovrail::AI {

bool TrackAheadMemo::Holds(const Route& route, const RoutePoint& from, const glm::vec3& direction,
                           float distance, bool forward, std::int32_t maxIterations) const {
  if (m_ahead.list.get() != &route.Points() || m_from != &from ||
      m_moveCount != route.MoveCount() || m_distance != distance || m_forward != forward ||
      m_maxIterations != maxIterations)
    return false;
  const glm::vec3 turn = direction - m_ahead.direction;
  // Squared lengths are compared, which needs no root: with a slack of 0.1, a turn of 0.05 gives
  // 0.0025 < 0.01 and the course is kept. A slack of zero never holds, even for an unchanged
  // direction.
  return glm::dot(turn, turn) < m_ahead.directionSlack * m_ahead.directionSlack;
}

bool TrackAheadMemo::MayHaveNewHolder(std::uint8_t trainId) {
  // A clear result counts only for the train it was found for, since that train's own marks were
  // passed over.
  if (!m_clear || m_clearFor != trainId) return true;
  const auto onCourse = [this](const RoutePoint* noted) {
    // std::less: the points are separate objects, which the built-in < may not order.
    const std::less<const RoutePoint*> before;
    if (before(noted, m_lowest) || before(m_highest, noted)) return false;
    return std::find(m_ahead.points.begin(), m_ahead.points.end(), noted) != m_ahead.points.end();
  };
  return !OccupancyJournal::NoneSince(m_journalSerial, onCourse);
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
    m_clear = false;
    const auto [lowest, highest] = std::minmax_element(m_ahead.points.begin(), m_ahead.points.end(),
                                                       std::less<const RoutePoint*>());
    m_lowest = lowest != m_ahead.points.end() ? *lowest : nullptr;
    m_highest = highest != m_ahead.points.end() ? *highest : nullptr;
    ++m_traces;
  } else if (!MayHaveNewHolder(trainId)) {
    return true;
  }
  // Whatever is marked after this is noted from here on.
  const std::uint64_t serial = OccupancyJournal::Serial();
  ++m_markReads;
  // Stays false if the loop returns early, so the next call reads the marks again instead of
  // relying on the journal.
  m_clear = false;
  for (const RoutePoint* point : m_ahead.points) {
    const std::uint8_t holder = point->GetOccipiedId();
    // Zero means unheld. For train 3, marks 0, 3, 0 are clear, while 0, 5 ends the search at the
    // second point.
    if (holder != 0 && holder != trainId) return false;
  }
  m_clear = true;
  m_clearFor = trainId;
  m_journalSerial = serial;
  return true;
}

}  // namespace Kovrail::AI
