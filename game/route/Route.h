#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "game/route/BogeyPlace.h"
#include "game/route/RoutePoint.h"

namespace Kovrail {

class BaseRouteData;

// The track of one drive: the line's points, loaded once from the route asset, and the
// queries that trains ask of it (neighbours along a direction of travel, positions along the
// track, bogie projection with occupancy marks, spawn and free points).
//
// The point list is never reordered, extended or shortened after loading: worker tasks walk
// the points while the main thread runs, and keep the list alive (shared) until they end,
// even if the route itself is gone by then. Only positions (Move) and occupancy marks
// (GetProjectedPosition) change, through the points' atomics.
//
// Directions of travel are world-space vectors; only their sign against the track matters.
// Every query except the two tasks runs on the main thread.
class Route {
 public:
  // A route that was never loaded: no points.
  Route();
  explicit Route(const BaseRouteData& routeData);
  // Points built in code (tests, tools); ids should equal indices.
  explicit Route(RoutePointList points);
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  bool IsInitialized() const { return _initialized; }
  const RoutePointList& Points() const { return *_routePoints; }

  // The point with `id`, or nothing (65535 at once and silently; otherwise logged). Scans
  // from index `id` (or from the start / the end with searchFromStart) upward when
  // `forward`, downward otherwise; since ids equal indices the first index tried matches.
  RoutePoint* GetPointById(std::uint16_t id, bool searchFromStart, bool forward) const;

  // The neighbour on the far side of `currentPoint` along `direction`, or nothing at an end
  // of the line. A NextPoint link of 65535 ends the line even when PrevPoint lies ahead.
  RoutePoint* GetNextPoint(const RoutePoint& currentPoint, const glm::vec3& direction) const;
  // The neighbour on the near side; a PrevPoint link of 65535 ends the line.
  RoutePoint* GetPreviousPoint(const RoutePoint& currentPoint, const glm::vec3& direction) const;

  // The track position `distance` metres from `fromPoint`, walking ahead (`forward`) or
  // behind, at most `maxIterations` segments; past the end of the line, the last point
  // reached (logged).
  glm::vec3 GetPositionAtDistance(const RoutePoint& fromPoint, const glm::vec3& direction,
                                  float distance, bool forward, std::int32_t maxIterations) const;
  // The same walk on a worker thread, silent; the result arrives on the main thread (co_await
  // it in a routine, or Then). `fromPoint` must be a point of this route.
  engine::Task<glm::vec3> GetPositionAtDistanceAsync(const RoutePoint& fromPoint,
                                                     const glm::vec3& direction, float distance,
                                                     bool forward,
                                                     std::int32_t maxIterations) const;

  // Where a bogie that wants to be at `desiredPosition` lands on the track. `currentPoint` is
  // the point the bogie is heading for; once the bogie passes it, it becomes the next point
  // ahead (one per call), the new point is marked with `trainId` and the point behind the old
  // one is released if this train held it. At the end of the line the bogie stays at the
  // last point. Constant time.
  glm::vec3 GetProjectedPosition(std::uint8_t trainId, const glm::vec3& desiredPosition,
                                 const glm::vec3& direction, RoutePoint*& currentPoint);

  // The same answer and marks as the call above, for a bogie that keeps `place` from call to
  // call.
  glm::vec3 GetProjectedPosition(std::uint8_t trainId, const glm::vec3& desiredPosition,
                                 const glm::vec3& direction, RoutePoint*& currentPoint,
                                 BogeyPlace& place);

  // Unit vector from `position` to the point ahead of `currentPoint`; (0, 0, 1) at the end
  // of the line. Constant time.
  glm::vec3 GetDirectionVector(const glm::vec3& position, const RoutePoint& currentPoint,
                               const glm::vec3& forwardDirection) const;

  // A free point (of any kind) more than 400 m from the centre of every train, chosen
  // uniformly with engine::Random, or nothing.
  RoutePoint* GetRandomPoint() const;
  // Fills the centres of every train of the drive (set by the game manager). Without a
  // provider every free point is a candidate.
  std::function<void(std::vector<glm::vec3>&)> TrainCentersProvider;

  // Id of the spawn point of station `stationId`; when it has none (logged), the route's
  // last spawn point, or 0 without any.
  std::uint16_t GetSpawnPoint(std::uint16_t stationId) const;

  // On a worker thread: true when a point within `distance` metres (straight line from
  // `currentPoint`) ahead (`forward`) or behind, at most `maxIterations` points, is held by a
  // train other than `trainId`. The start point is not examined. The marks are read while
  // the main thread changes them: the answer is a snapshot.
  engine::Task<bool> AnyPointOccupiedInDistance(std::uint8_t trainId,
                                                const RoutePoint& currentPoint,
                                                const glm::vec3& direction, float distance,
                                                bool forward, std::int32_t maxIterations) const;

  // The points that AnyPointOccupiedInDistance examines from `currentPoint`, in its order,
  // whatever their marks (the walk goes on past every mark): a walk that reads only these
  // points' marks answers as it does. The walk's course depends on the direction of travel
  // only through the sign of one dot product per step, so it stays the same for any direction
  // less than `directionSlack` (length of the difference vector) from `direction`; 0 when a
  // step sat too close to the turning point to allow any change.
  struct PointsAhead {
    // The list the points belong to, kept alive with them: while it is held, no other
    // route's list can take its place in memory.
    std::shared_ptr<const RoutePointList> list;
    std::vector<const RoutePoint*> points;
    glm::vec3 direction{0.0f};
    float directionSlack = 0.0f;
  };
  void TracePointsAhead(const RoutePoint& currentPoint, const glm::vec3& direction, float distance,
                        bool forward, std::int32_t maxIterations, PointsAhead& out) const;
  // Grows each time Move shifts the points, the only way their positions change after
  // loading: what was traced over them before is stale after.
  std::uint32_t MoveCount() const { return _moveCount; }

  // The first point of exactly kind T (not a derived kind) along the track from point
  // `pointId`: the start point, then up to `maxIterations` points ahead (`forward`) or
  // behind; 65535 walks to the end of the line. Nothing at the end of the line.
  template <class T>
  T* GetPoint(std::uint16_t pointId, const glm::vec3& direction, bool forward,
              std::uint16_t maxIterations) const {
    return static_cast<T*>(
        FindKindAlong(typeid(T), pointId, direction, forward, maxIterations, false));
  }
  // The same search along the track's own course: each step goes on the way the step before
  // went, so the walk follows the track round a turnaround loop, which turns it about; the
  // fixed direction above goes back and forth where the track has turned more than a right
  // angle from it. `direction` gives the way of the first step.
  template <class T>
  T* GetPointAlongCourse(std::uint16_t pointId, const glm::vec3& direction, bool forward,
                         std::uint16_t maxIterations) const {
    return static_cast<T*>(
        FindKindAlong(typeid(T), pointId, direction, forward, maxIterations, true));
  }
  // The point of exactly kind T nearest to `fromPoint` by link count, searching both links
  // at once for at most `maxIterations` passes; on a tie the PrevPoint side wins. The start
  // point counts only where it ends the line. `fromPoint` must be a point of this route.
  template <class T>
  T* GetPoint(const RoutePoint& fromPoint, std::uint16_t maxIterations) const {
    return static_cast<T*>(FindKindOutward(typeid(T), fromPoint, maxIterations));
  }

  // Subtracts `offset` from every point's position (the floating origin shifting the world),
  // then raises Moved with it.
  void Move(const glm::vec3& offset);
  // Raised by Move, once the points stand at their new places: whoever keeps a world position
  // taken from the route or the scene (a bogie's place, a stop target) shifts it by the same
  // offset, or it would stand that far from the track until it is worked out again.
  engine::Event<glm::vec3> Moved;

 private:
  // Fills `place` for a bogie heading for `point`; false when a link names a point missing
  // from the list (then the plain search runs, which reports it).
  bool Learn(BogeyPlace& place, RoutePoint& point) const;
  RoutePoint* FindKindAlong(const std::type_info& kind, std::uint16_t pointId,
                            const glm::vec3& direction, bool forward, std::uint16_t maxIterations,
                            bool followCourse) const;
  RoutePoint* FindKindOutward(const std::type_info& kind, const RoutePoint& fromPoint,
                              std::uint16_t maxIterations) const;

  bool _initialized = false;
  std::uint32_t _moveCount = 0;
  // Index equals Id. Shared with the worker tasks still walking it.
  std::shared_ptr<const RoutePointList> _routePoints;
};

}  // namespace Kovrail
