#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace Kovrail {

class Route;
class RoutePoint;

// The stretch of track from the point behind a bogie to the point it heads for, as the bogie
// is projected onto it.
struct TrackSegment {
  glm::vec3 along{0.0f};  // the point ahead's position minus the one behind
  float lengthSquared = 0.0f;
  bool usable = false;  // long enough to project onto; a shorter one holds the bogie at its point
};

// What one bogie's projection reads of the points around the one it heads for, kept by the
// bogie from frame to frame: the neighbours are looked up again only once the bogie heads for
// another point or the points move, and a bogie asking exactly what it asked last time (a
// train standing still) gets the same answer at once. Only the route reads and fills it.
class BogeyPlace {
 public:
  // Forgets everything (a bogie set on another route).
  void Reset() { m_point = nullptr; }

 private:
  friend class Route;
  const RoutePoint* m_point = nullptr;  // nothing kept
  std::uint32_t m_moveCount = 0;
  RoutePoint* m_prev = nullptr;  // the neighbours by link; null where the line ends
  RoutePoint* m_next = nullptr;
  glm::vec3 m_target{0.0f};      // the point's position
  glm::vec3 m_prevOffset{0.0f};  // m_prev's position minus the point's
  // The segment onto which the bogie is projected when m_prev, or m_next, lies behind it.
  TrackSegment m_fromPrev;
  TrackSegment m_fromNext;
  bool m_answered = false;  // the last call left the bogie heading for m_point
  glm::vec3 m_desired{0.0f};
  glm::vec3 m_direction{0.0f};
  glm::vec3 m_projected{0.0f};
};

}  // namespace Kovrail
