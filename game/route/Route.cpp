#include "game/route/Route.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TaskPool.h"
#include "engine/core/TextFormat.h"
#include "engine/math/SameBits.h"
#include "game/route/BaseRouteData.h"
#include "game/route/SpawnPoint.h"

namespace Kovrail {

namespace {

// Beyond this a new train keeps away from every other train, metres.
constexpr float kSpawnClearance = 400.0f;

// A vector no longer than this normalises to the zero vector, metres.
constexpr float kMinLength = 0.00001f;
// Safely above kMinLength squared: longer vectors skip the exact test below.
constexpr float kSurelyLongSquared = 1e-9f;

inline glm::vec3 Normalized(const glm::vec3& vector) {
  const float length = glm::length(vector);
  return length > kMinLength ? vector / length : glm::vec3(0.0f);
}

// dot(direction, Normalized(offset)) up to a positive factor, which is all a side test needs:
// the square root and divisions are left out unless the offset is short enough to normalise
// to zero. (Bogies ask this several times per wagon per frame.)
inline float SideOf(const glm::vec3& direction, const glm::vec3& offset) {
  if (glm::dot(offset, offset) > kSurelyLongSquared) return glm::dot(direction, offset);
  return glm::dot(direction, Normalized(offset));
}

// The walks below are free functions over the point list so that worker tasks can run them
// on the shared list without the Route. `report` is false off the main thread: workers log
// nothing.

// The search of FindById when the point is not at its own index (or a search from the start
// was asked for). Kept out of line so that the common lookup below inlines into the walks.
[[gnu::noinline]] RoutePoint* ScanForId(const RoutePointList& points, std::uint16_t id,
                                        bool searchFromStart, bool forward, bool report) {
  const std::size_t count = points.size();
  if (forward) {
    for (std::size_t i = searchFromStart ? 0 : id; i < count; ++i)
      if (points[i]->Id == id) return points[i].get();
  } else if (count > 0) {
    std::size_t i = searchFromStart ? count - 1 : std::min<std::size_t>(id, count - 1);
    for (;; --i) {
      if (points[i]->Id == id) return points[i].get();
      if (i == 0) break;
    }
  }
  if (report) engine::Log::Info("Can't find point with id " + std::to_string(id) + "!");
  return nullptr;
}

inline RoutePoint* FindById(const RoutePointList& points, std::uint16_t id, bool searchFromStart,
                            bool forward, bool report) {
  if (id == RoutePoint::None) return nullptr;
  // Ids equal indices: without a search from the start, the first index tried is the id.
  if (!searchFromStart && id < points.size()) {
    RoutePoint* point = points[id].get();
    if (point->Id == id) return point;
  }
  return ScanForId(points, id, searchFromStart, forward, report);
}

// The neighbour ahead of `current` along `direction` (`ahead`), or the one behind. A link
// whose point is missing from the list ends the line like a link of 65535.
RoutePoint* Neighbour(const RoutePointList& points, const RoutePoint& current,
                      const glm::vec3& direction, bool ahead, bool report) {
  const std::uint16_t tested = ahead ? current.NextPoint : current.PrevPoint;
  const std::uint16_t other = ahead ? current.PrevPoint : current.NextPoint;
  if (tested == RoutePoint::None) return nullptr;
  RoutePoint* candidate = FindById(points, tested, false, false, report);
  if (!candidate) return nullptr;
  const float side = SideOf(direction, candidate->GetPosition() - current.GetPosition());
  if (ahead ? side > 0.0f : side < 0.0f) return candidate;
  return FindById(points, other, false, false, report);
}

inline TrackSegment SegmentTo(const glm::vec3& target, const RoutePoint& behind) {
  TrackSegment segment;
  segment.along = target - behind.GetPosition();
  segment.lengthSquared = glm::dot(segment.along, segment.along);
  segment.usable =
      segment.lengthSquared > kSurelyLongSquared || Normalized(segment.along) != glm::vec3(0.0f);
  return segment;
}

// The projection once the point behind the bogie is known; heads the bogie for the next point
// once it has passed its target.
inline glm::vec3 ProjectFrom(const RoutePointList& points, std::uint8_t trainId,
                             const glm::vec3& desiredPosition, const glm::vec3& direction,
                             RoutePoint*& currentPoint, const glm::vec3& target, RoutePoint& behind,
                             const TrackSegment& segment) {
  // Onto the straight line through the target along the segment, not clamped to it. The
  // projection does not depend on the length of the segment vector, so it is not normalised.
  glm::vec3 projected = target;
  if (segment.usable)
    projected = target + segment.along * (glm::dot(desiredPosition - target, segment.along) /
                                          segment.lengthSquared);

  if (SideOf(direction, target - projected) < 0.0f) {
    // Past the target: head for the next point (one per call; no re-projection).
    RoutePoint* ahead = Neighbour(points, *currentPoint, direction, true, true);
    if (!ahead) return target;
    currentPoint = ahead;
    if (behind.GetOccipiedId() == trainId) behind.SetOccipiedId(0);
    ahead->SetOccipiedId(trainId);
  }
  return projected;
}

using engine::SameBits;

glm::vec3 WalkDistance(const RoutePointList& points, const RoutePoint& fromPoint,
                       const glm::vec3& direction, float distance, bool forward,
                       std::int32_t maxIterations, bool report) {
  const RoutePoint* current = &fromPoint;
  glm::vec3 currentPosition = fromPoint.GetPosition();
  float travelled = 0.0f;
  for (std::int32_t i = 0; i < maxIterations; ++i) {
    const RoutePoint* next = Neighbour(points, *current, direction, forward, report);
    if (!next) {
      if (report)
        engine::Log::Warning(
            engine::Format("Can't find {0} point in point {1}\ntotalDistance = {2}, distance = {3}",
                           forward ? "next" : "previous", current->Id, travelled, distance));
      break;
    }
    const glm::vec3 nextPosition = next->GetPosition();
    const float segment = glm::distance(currentPosition, nextPosition);
    const float before = travelled;
    travelled += segment;
    if (distance < travelled) {
      const float t = segment > 0.0f ? std::clamp((distance - before) / segment, 0.0f, 1.0f) : 0.0f;
      return currentPosition + (nextPosition - currentPosition) * t;
    }
    current = next;
    currentPosition = nextPosition;
  }
  return currentPosition;
}

bool WalkOccupied(const RoutePointList& points, std::uint8_t trainId, const RoutePoint& start,
                  const glm::vec3& direction, float distance, bool forward,
                  std::int32_t maxIterations) {
  if (maxIterations <= 0) return false;
  const glm::vec3 origin = start.GetPosition();
  const float limit = distance * distance;
  const RoutePoint* current = &start;
  for (std::int32_t i = 0; i < maxIterations; ++i) {
    const RoutePoint* next = Neighbour(points, *current, direction, forward, false);
    if (!next) return false;
    const glm::vec3 offset = next->GetPosition() - origin;
    if (glm::dot(offset, offset) > limit) return false;
    const std::uint8_t holder = next->GetOccipiedId();
    if (holder != 0 && holder != trainId) return true;
    current = next;
  }
  return false;
}

// How close to turning a side test may sit, relative to the offset it tests, before a traced
// course is said to hold for the traced direction alone. Far above float rounding (about 1e-7
// of the offset for a unit direction), so a course said to hold does.
constexpr float kMinSideRatio = 1e-4f;

// WalkOccupied's course without the marks; see Route::TracePointsAhead.
void TraceAhead(const RoutePointList& points, const RoutePoint& start, const glm::vec3& direction,
                float distance, bool forward, std::int32_t maxIterations, Route::PointsAhead& out) {
  out.points.clear();
  out.direction = direction;
  // Least |side| / |offset| over the side tests made: a direction that differs by less than
  // this (as a vector) cannot flip any of them, since |dot(d' - d, o)| <= |d' - d| |o|.
  float leastRatio = std::numeric_limits<float>::infinity();
  const glm::vec3 origin = start.GetPosition();
  const float limit = distance * distance;
  const RoutePoint* current = &start;
  for (std::int32_t i = 0; i < maxIterations; ++i) {
    const std::uint16_t tested = forward ? current->NextPoint : current->PrevPoint;
    if (tested != RoutePoint::None) {
      if (const RoutePoint* candidate = FindById(points, tested, false, false, false)) {
        const glm::vec3 offset = candidate->GetPosition() - current->GetPosition();
        const float lengthSquared = glm::dot(offset, offset);
        // An offset short enough for SideOf to normalise allows no slack at all.
        const float ratio = lengthSquared > kSurelyLongSquared
                                ? std::abs(SideOf(direction, offset)) / std::sqrt(lengthSquared)
                                : 0.0f;
        leastRatio = std::min(leastRatio, ratio);
      }
    }
    const RoutePoint* next = Neighbour(points, *current, direction, forward, false);
    if (!next) break;
    const glm::vec3 offset = next->GetPosition() - origin;
    if (glm::dot(offset, offset) > limit) break;
    out.points.push_back(next);
    current = next;
  }
  // Halved, and none below kMinSideRatio, to stay clear of rounding in the tests themselves.
  out.directionSlack = leastRatio >= kMinSideRatio ? 0.5f * leastRatio : 0.0f;
  if (std::isinf(out.directionSlack)) out.directionSlack = std::numeric_limits<float>::max();
}

}  // namespace

Route::Route() : _routePoints(std::make_shared<const RoutePointList>()) {}

Route::Route(const BaseRouteData& routeData)
    : _initialized(true),
      _routePoints(std::make_shared<const RoutePointList>(routeData.GetPoints())) {}

Route::Route(RoutePointList points)
    : _initialized(true), _routePoints(std::make_shared<const RoutePointList>(std::move(points))) {}

RoutePoint* Route::GetPointById(std::uint16_t id, bool searchFromStart, bool forward) const {
  return FindById(*_routePoints, id, searchFromStart, forward, true);
}

RoutePoint* Route::GetNextPoint(const RoutePoint& currentPoint, const glm::vec3& direction) const {
  return Neighbour(*_routePoints, currentPoint, direction, true, true);
}

RoutePoint* Route::GetPreviousPoint(const RoutePoint& currentPoint,
                                    const glm::vec3& direction) const {
  return Neighbour(*_routePoints, currentPoint, direction, false, true);
}

glm::vec3 Route::GetPositionAtDistance(const RoutePoint& fromPoint, const glm::vec3& direction,
                                       float distance, bool forward,
                                       std::int32_t maxIterations) const {
  return WalkDistance(*_routePoints, fromPoint, direction, distance, forward, maxIterations, true);
}

engine::Task<glm::vec3> Route::GetPositionAtDistanceAsync(const RoutePoint& fromPoint,
                                                          const glm::vec3& direction,
                                                          float distance, bool forward,
                                                          std::int32_t maxIterations) const {
  return engine::TaskPool::Shared().Run(
      [points = _routePoints, from = &fromPoint, direction, distance, forward, maxIterations] {
        return WalkDistance(*points, *from, direction, distance, forward, maxIterations, false);
      });
}

glm::vec3 Route::GetProjectedPosition(std::uint8_t trainId, const glm::vec3& desiredPosition,
                                      const glm::vec3& direction, RoutePoint*& currentPoint) {
  assert(currentPoint && "a bogie always heads for a point");
  const glm::vec3 target = currentPoint->GetPosition();
  RoutePoint* behind = GetPreviousPoint(*currentPoint, direction);
  if (!behind) return target;
  return ProjectFrom(*_routePoints, trainId, desiredPosition, direction, currentPoint, target,
                     *behind, SegmentTo(target, *behind));
}

glm::vec3 Route::GetProjectedPosition(std::uint8_t trainId, const glm::vec3& desiredPosition,
                                      const glm::vec3& direction, RoutePoint*& currentPoint,
                                      BogeyPlace& place) {
  assert(currentPoint && "a bogie always heads for a point");
  if (place.m_point != currentPoint || place.m_moveCount != _moveCount) {
    if (!Learn(place, *currentPoint))
      return GetProjectedPosition(trainId, desiredPosition, direction, currentPoint);
  } else if (place.m_answered && SameBits(place.m_desired, desiredPosition) &&
             SameBits(place.m_direction, direction)) {
    return place.m_projected;
  }

  // The choice GetPreviousPoint makes, on the offsets it would compute.
  RoutePoint* behind = nullptr;
  const TrackSegment* segment = nullptr;
  if (place.m_prev) {
    const bool prevBehind = SideOf(direction, place.m_prevOffset) < 0.0f;
    behind = prevBehind ? place.m_prev : place.m_next;
    segment = prevBehind ? &place.m_fromPrev : &place.m_fromNext;
  }
  if (!behind) return place.m_target;
  const glm::vec3 projected = ProjectFrom(*_routePoints, trainId, desiredPosition, direction,
                                          currentPoint, place.m_target, *behind, *segment);
  // Without a step on to the next point the answer depends on nothing but the two vectors.
  place.m_answered = currentPoint == place.m_point;
  place.m_desired = desiredPosition;
  place.m_direction = direction;
  place.m_projected = projected;
  return projected;
}

bool Route::Learn(BogeyPlace& place, RoutePoint& point) const {
  const RoutePointList& points = *_routePoints;
  place.m_point = nullptr;
  place.m_answered = false;
  RoutePoint* prev = FindById(points, point.PrevPoint, false, false, false);
  RoutePoint* next = FindById(points, point.NextPoint, false, false, false);
  if ((!prev && point.PrevPoint != RoutePoint::None) ||
      (!next && point.NextPoint != RoutePoint::None))
    return false;
  place.m_point = &point;
  place.m_moveCount = _moveCount;
  place.m_prev = prev;
  place.m_next = next;
  place.m_target = point.GetPosition();
  if (prev) place.m_prevOffset = prev->GetPosition() - place.m_target;
  // The segments from either neighbour, worked out as the projection would each time.
  if (prev) place.m_fromPrev = SegmentTo(place.m_target, *prev);
  if (next) place.m_fromNext = SegmentTo(place.m_target, *next);
  return true;
}

glm::vec3 Route::GetDirectionVector(const glm::vec3& position, const RoutePoint& currentPoint,
                                    const glm::vec3& forwardDirection) const {
  const RoutePoint* ahead = GetNextPoint(currentPoint, forwardDirection);
  if (!ahead) return {0.0f, 0.0f, 1.0f};
  return Normalized(ahead->GetPosition() - position);
}

RoutePoint* Route::GetRandomPoint() const {
  std::vector<glm::vec3> centers;
  if (TrainCentersProvider) TrainCentersProvider(centers);
  std::vector<RoutePoint*> candidates;
  for (const auto& point : *_routePoints) {
    if (point->GetOccipiedId() != 0) continue;
    const glm::vec3 position = point->GetPosition();
    const bool clear = std::all_of(centers.begin(), centers.end(), [&](const glm::vec3& center) {
      return glm::distance(position, center) > kSpawnClearance;
    });
    if (clear) candidates.push_back(point.get());
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::uint16_t Route::GetSpawnPoint(std::uint16_t stationId) const {
  if (!_initialized) engine::Log::Error("WTF? Route isn't initialised!");
  std::uint16_t last = 0;
  for (const auto& point : *_routePoints) {
    const auto* spawn = dynamic_cast<const SpawnPoint*>(point.get());
    if (!spawn) continue;
    last = spawn->Id;
    if (spawn->StationId == stationId) return spawn->Id;
  }
  engine::Log::Warning(
      engine::Format("Spawn point for station {0} not found! Returning default...", stationId));
  return last;
}

engine::Task<bool> Route::AnyPointOccupiedInDistance(std::uint8_t trainId,
                                                     const RoutePoint& currentPoint,
                                                     const glm::vec3& direction, float distance,
                                                     bool forward,
                                                     std::int32_t maxIterations) const {
  return engine::TaskPool::Shared().Run([points = _routePoints, trainId, start = &currentPoint,
                                         direction, distance, forward, maxIterations] {
    return WalkOccupied(*points, trainId, *start, direction, distance, forward, maxIterations);
  });
}

void Route::TracePointsAhead(const RoutePoint& currentPoint, const glm::vec3& direction,
                             float distance, bool forward, std::int32_t maxIterations,
                             PointsAhead& out) const {
  TraceAhead(*_routePoints, currentPoint, direction, distance, forward, maxIterations, out);
  out.list = _routePoints;
}

RoutePoint* Route::FindKindAlong(const std::type_info& kind, std::uint16_t pointId,
                                 const glm::vec3& direction, bool forward,
                                 std::uint16_t maxIterations, bool followCourse) const {
  RoutePoint* point = FindById(*_routePoints, pointId, false, forward, true);
  glm::vec3 way = direction;
  // The start point and up to maxIterations beyond it. Counted wider than 16 bits: 65535
  // still covers any line (ids stop at 65534) but the walk also ends on a ring, or where a
  // fixed direction makes it turn back and forth on a tight curve, instead of wrapping the
  // count around forever.
  for (std::uint32_t examined = 0; point && examined <= maxIterations; ++examined) {
    if (typeid(*point) == kind) return point;
    RoutePoint* next = Neighbour(*_routePoints, *point, way, forward, true);
    if (followCourse && next) {
      // The travel direction of this step; two points on the same spot keep the last one.
      const glm::vec3 step = forward ? next->GetPosition() - point->GetPosition()
                                     : point->GetPosition() - next->GetPosition();
      if (Normalized(step) != glm::vec3(0.0f)) way = step;
    }
    point = next;
  }
  return nullptr;
}

RoutePoint* Route::FindKindOutward(const std::type_info& kind, const RoutePoint& fromPoint,
                                   std::uint16_t maxIterations) const {
  // fromPoint is one of this route's own points, which the route hands out as mutable.
  auto* backward = const_cast<RoutePoint*>(&fromPoint);
  RoutePoint* forward = backward;
  for (std::uint32_t passes = 0;; ++passes) {
    RoutePoint* back = FindById(*_routePoints, backward->PrevPoint, false, false, true);
    RoutePoint* ahead = FindById(*_routePoints, forward->NextPoint, false, false, true);
    if (back) backward = back;
    if (ahead) forward = ahead;
    if (!back && !ahead) return nullptr;
    if (passes >= maxIterations) return nullptr;
    if (typeid(*backward) == kind) return backward;
    if (typeid(*forward) == kind) return forward;
  }
}

void Route::Move(const glm::vec3& offset) {
  ++_moveCount;
  for (const auto& point : *_routePoints) point->SetPosition(point->GetPosition() - offset);
  Moved.Raise(offset);
}

}  // namespace Kovrail
