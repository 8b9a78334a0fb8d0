#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "tools/linec/LineDescription.h"

namespace linec {

// A place on a track with the way the track runs there (horizontal heading, degrees from +Z
// toward +X, in the direction of travel).
struct TrackPose {
  glm::dvec3 position{0.0};
  double heading = 0.0;

  glm::dvec3 Forward() const;
  glm::dvec3 Right() const;
};

// The line's shape: the centre line from its curves and gradients, the two tracks beside it
// (track 1 right of the centre line, running toward growing chainage; track 2 left, running
// back), and the balloon loops that turn trains from one track onto the other beyond the ends.
class LineGeometry {
 public:
  explicit LineGeometry(const LineDescription& line);

  TrackPose Centre(double chainage) const;
  // `along` is the distance travelled on the track from its start: the chainage on track 1,
  // the line's length less the chainage on track 2.
  TrackPose Track(int track, double along) const;
  double Along(int track, double chainage) const;

  // A turnaround from the end of `fromTrack` onto the start of the other track: a straight
  // lead, a curve away from the other track, the loop back round and the mirror image.
  // `s` runs from 0 at the end of `fromTrack` to LoopLength().
  TrackPose Loop(const TurnaroundDescription& loop, double s) const;
  double LoopLength(const TurnaroundDescription& loop) const;
  // The distances along the loop where its curve begins and ends.
  double LoopCurveStart(const TurnaroundDescription& loop) const { return loop.lead; }
  double LoopCurveEnd(const TurnaroundDescription& loop) const {
    return LoopLength(loop) - loop.lead;
  }

  // True when the centre line curves at `chainage`.
  bool OnCurve(double chainage) const;

 private:
  struct Element {  // a straight (radius 0) or an arc of the centre line
    double from = 0.0, length = 0.0, radius = 0.0;
    bool right = false;
    TrackPose start;
  };
  TrackPose Along(const Element& e, double distance) const;
  double Height(double chainage) const;
  double LoopAngle(const TurnaroundDescription& loop) const;

  const LineDescription& m_line;
  std::vector<Element> m_elements;
};

}  // namespace linec
