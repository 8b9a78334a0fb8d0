/*
 * Walks the route's linked points once, away from the train, and turns them into a measured line
 * that later queries read without walking again. Build fills its containers together: points and
 * distances share an index, the id table maps a point id to that index, and the marks hold the
 * notable points in travel order. Locate and the lookups by point id go through that table, so
 * they need a finished Build. The profile keeps raw pointers to points the route owns, so the
 * route must outlive it.
 */
#include "game/drive/TrackProfile.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/route/ALSPoint.h"
#include "game/route/EndPoint.h"
#include "game/route/Route.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "game/train/HeadWagon.h"

namespace Kovrail {

namespace {

// Tries the id as a list position first and checks the stored Id, because nothing here guarantees
// that the two match; otherwise the route looks it up. Null for RoutePoint::None is what ends the
// walk in Build.
const RoutePoint* PointById(const Route& route, std::uint16_t id) {
  if (id == RoutePoint::None) return nullptr;
  const RoutePointList& points = route.Points();
  if (id < points.size() && points[id] && points[id]->Id == id) return points[id].get();
  return route.GetPointById(id, false, false);
}

// The leading bogie of a head wagon and the route point it heads for.
const RoutePoint* LeadingPoint(const HeadWagon& head, glm::vec3& bogie) {
  bogie = head.IsReversed() ? head.m_SecondBogey : head.m_FirstBogey;
  return head.IsReversed() ? head.secondPoint : head.firstPoint;
}

}  // namespace

// On failure an earlier profile stays as it was, because Build is what clears it.
bool TrackProfile::BuildAhead(const Route& route, const HeadWagon& head) {
  glm::vec3 bogie;
  const RoutePoint* ahead = LeadingPoint(head, bogie);
  if (!ahead) return false;
  Build(route, *ahead, bogie);
  return true;
}

bool TrackProfile::Locate(const HeadWagon& head, float& centre, float& front) const {
  glm::vec3 bogie;
  const RoutePoint* ahead = LeadingPoint(head, bogie);
  if (!ahead || !Contains(ahead->Id)) return false;
  // Both values are measured back from the same point. With that point at 120 m, a bogie 15 m
  // short of it and a centre 25 m short, front is 105 and centre is 95.
  front = DistanceBehind(*ahead, bogie);
  centre = DistanceBehind(*ahead, head.GetTransform().GetPosition());
  return true;
}

void TrackProfile::Build(const Route& route, const RoutePoint& ahead, const glm::vec3& behind) {
  m_points.clear();
  m_distances.clear();
  m_marks.clear();
  m_indexById.assign(route.Points().size(), -1);

  // The first step needs the direction of travel; after it the links alone say which
  // neighbour lies ahead (the one we did not come from), which also holds through curves
  // that turn further than a right angle.
  const RoutePoint* previous = nullptr;
  const RoutePoint* current = &ahead;
  float distance = 0.0f;
  while (current) {
    if (current->Id < m_indexById.size()) {
      if (m_indexById[current->Id] >= 0) break;  // a loop: measured once is enough
      m_indexById[current->Id] = static_cast<std::int32_t>(m_points.size());
    }
    if (previous) distance += glm::distance(previous->GetPosition(), current->GetPosition());
    m_points.push_back(current);
    m_distances.push_back(distance);
    AddMark(*current, distance);

    const RoutePoint* next = nullptr;
    if (!previous) {
      next = route.GetNextPoint(*current, current->GetPosition() - behind);
    } else {
      // Steps away from the point just left, whichever way the links run: at point 6 with
      // PrevPoint 5 and NextPoint 7, coming from 5 leads to 7 and coming from 7 leads to 5.
      const std::uint16_t link =
          current->NextPoint == previous->Id ? current->PrevPoint : current->NextPoint;
      next = PointById(route, link);
    }
    previous = current;
    current = next;
  }
}

void TrackProfile::AddMark(const RoutePoint& point, float distance) {
  Mark mark;
  mark.pointId = point.Id;
  mark.distance = distance;
  // The first cast that matches decides the kind, and a point that matches none leaves no mark.
  if (auto* entry = dynamic_cast<const StationStart*>(&point)) {
    mark.kind = MarkKind::StationStart;
    mark.stationId = entry->StationId;
  } else if (auto* exit = dynamic_cast<const StationEnd*>(&point)) {
    mark.kind = MarkKind::StationEnd;
    mark.stationId = exit->StationId;
  } else if (dynamic_cast<const Station_OPV*>(&point)) {
    mark.kind = MarkKind::StopMark;
  } else if (auto* code = dynamic_cast<const ALSPoint*>(&point)) {
    mark.kind = MarkKind::SpeedCode;
    mark.code = code->ALSCode;
  } else if (dynamic_cast<const EndPoint*>(&point)) {
    mark.kind = MarkKind::End;
  } else {
    return;
  }
  m_marks.push_back(mark);
}

bool TrackProfile::Contains(std::uint16_t pointId) const {
  return pointId < m_indexById.size() && m_indexById[pointId] >= 0;
}

float TrackProfile::DistanceOf(std::uint16_t pointId) const {
  return m_distances[static_cast<std::size_t>(m_indexById[pointId])];
}

// Negative for a place behind the first point, which lies at 0: 10 m short of it gives -10.
float TrackProfile::DistanceBehind(const RoutePoint& ahead, const glm::vec3& position) const {
  return DistanceOf(ahead.Id) - glm::distance(ahead.GetPosition(), position);
}

float TrackProfile::DistanceBefore(std::uint16_t pointId) const {
  const auto index = static_cast<std::size_t>(m_indexById[pointId]);
  return m_distances[index == 0 ? 0 : index - 1];
}

std::optional<float> TrackProfile::FirstOccupied(std::uint8_t trainId, float from, float range,
                                                 int maxPoints) const {
  // Distances never decrease along the walk, so a binary search finds the start. With distances 0,
  // 25, 60 and 90, from 30 and range 50, the point at 60 is examined and the one at 90 ends the
  // search, being 60 m ahead.
  auto first = std::lower_bound(m_distances.begin(), m_distances.end(), from);
  auto index = static_cast<std::size_t>(first - m_distances.begin());
  for (int examined = 0; index < m_points.size() && examined < maxPoints; ++index, ++examined) {
    if (m_distances[index] - from > range) break;
    const std::uint8_t holder = m_points[index]->GetOccipiedId();
    if (holder != 0 && holder != trainId) return m_distances[index];
  }
  return std::nullopt;
}

}  // namespace Kovrail
