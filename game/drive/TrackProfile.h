#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/GameTypes.h"

namespace Kovrail {

class HeadWagon;
class Route;
class RoutePoint;

// The track ahead of a train laid out as one measured line: every point's distance in
// metres along the direction of travel (0 at the point the walk starts from), and the
// marks a driver looks out for (station entries and exits, stop marks, speed codes, the
// end of the line). Built once from the route; the distances do not change when the
// floating origin moves the points, since only differences are used.
class TrackProfile {
 public:
  enum class MarkKind { StationStart, StationEnd, StopMark, SpeedCode, End };

  struct Mark {
    MarkKind kind = MarkKind::StationStart;
    std::uint16_t pointId = 0;
    float distance = 0.0f;                                 // metres along the line
    std::uint16_t stationId = 0;                           // station entries and exits
    Signalling::ALSCode code = Signalling::ALSCode::None;  // speed codes
  };

  // Walks from `ahead` onward, away from `behind` (a position on the track behind `ahead`,
  // such as the train's leading bogie), to the end of the line or the first point met twice.
  void Build(const Route& route, const RoutePoint& ahead, const glm::vec3& behind);
  // Measures from the point ahead of the head wagon's leading bogie; false (nothing built)
  // before the wagon stands on the track.
  bool BuildAhead(const Route& route, const HeadWagon& head);
  // Where the head wagon's centre and its leading bogie are along the line; false when
  // its front is off the measured line.
  bool Locate(const HeadWagon& head, float& centre, float& front) const;

  bool Empty() const { return m_points.empty(); }
  bool Contains(std::uint16_t pointId) const;
  // Distance along the line of point `pointId`; only for points it Contains.
  float DistanceOf(std::uint16_t pointId) const;
  // Distance along the line of `position`, a place on the track just behind point `ahead`.
  float DistanceBehind(const RoutePoint& ahead, const glm::vec3& position) const;
  // Distance of the point before `pointId` along the line (the point itself for the first).
  float DistanceBefore(std::uint16_t pointId) const;
  // The last point's distance: where the measured line ends.
  float Length() const { return m_distances.empty() ? 0.0f : m_distances.back(); }
  const std::vector<Mark>& Marks() const { return m_marks; }

  // Distance of the first point from `from` onward, within `range` metres and `maxPoints`
  // points, whose occupancy mark belongs to a train other than `trainId`. Read on the main
  // thread, so the answer does not depend on worker timing.
  std::optional<float> FirstOccupied(std::uint8_t trainId, float from, float range,
                                     int maxPoints) const;

 private:
  void AddMark(const RoutePoint& point, float distance);

  std::vector<const RoutePoint*> m_points;  // in travel order
  std::vector<float> m_distances;
  std::vector<std::int32_t> m_indexById;  // -1 for points off the line
  std::vector<Mark> m_marks;
};

}  // namespace Kovrail
