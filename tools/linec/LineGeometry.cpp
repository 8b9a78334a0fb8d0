/*
 * Turns a line description into positions and headings along the tracks. The constructor lays
 * straights and arcs end to end in the horizontal plane; Centre finds the piece under a chainage,
 * walks along it and sets the height from the gradients. Track shifts that pose sideways, and Loop
 * walks on from a track's end. The description is held by reference and read again by later calls,
 * so it must outlive this object.
 */
#include "tools/linec/LineGeometry.h"

#include <algorithm>
#include <cmath>

namespace linec {

namespace {

constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

// Moves along an arc (radius > 0) or a straight from `start`, turning right or left.
TrackPose Advance(const TrackPose& start, double radius, bool right, double distance) {
  TrackPose pose = start;
  if (radius <= 0.0) {
    pose.position += start.Forward() * distance;
    return pose;
  }
  // From the origin at heading 0, radius 100 to the right puts the centre at (100, 0, 0); after
  // 157.08 m the heading is 90 and the point (100, 0, 100).
  const double side = right ? 1.0 : -1.0;
  const glm::dvec3 centre = start.position + start.Right() * (side * radius);
  const double turn = distance / radius;  // radians
  pose.heading = start.heading + side * Degrees(turn);
  // The point stays `radius` from the centre, on the side opposite the turn.
  pose.position = centre - pose.Right() * (side * radius);
  pose.position.y = start.position.y;
  return pose;
}

}  // namespace

glm::dvec3 TrackPose::Forward() const {
  const double a = Radians(heading);
  return {std::sin(a), 0.0, std::cos(a)};
}

glm::dvec3 TrackPose::Right() const {
  const double a = Radians(heading);
  return {std::cos(a), 0.0, -std::sin(a)};
}

LineGeometry::LineGeometry(const LineDescription& line) : m_line(line) {
  std::vector<CurveDescription> curves = line.curves;
  std::sort(curves.begin(), curves.end(),
            [](const CurveDescription& a, const CurveDescription& b) { return a.from < b.from; });
  TrackPose pose;
  pose.position = {line.originX, 0.0, line.originZ};
  pose.heading = line.heading;
  double at = 0.0;
  // `at` and `pose` advance together, so an element starts where the one before it ended. A length
  // of zero or less adds nothing, as when two curves touch.
  const auto add = [&](double length, double radius, bool right) {
    if (length <= 0.0) return;
    Element e{at, length, radius, right, pose};
    m_elements.push_back(e);
    pose = Advance(pose, radius, right, length);
    at += length;
  };
  for (const CurveDescription& c : curves) {
    add(c.from - at, 0.0, false);
    add(c.length, c.radius, c.right);
  }
  add(line.length - at, 0.0, false);
  // A line of zero length still needs one element, because Centre dereferences its result
  // unchecked.
  if (m_elements.empty()) m_elements.push_back({0.0, 0.0, 0.0, false, pose});
}

TrackPose LineGeometry::Along(const Element& e, double distance) const {
  return Advance(e.start, e.radius, e.right, distance);
}

double LineGeometry::Height(double chainage) const {
  double y = m_line.originY;
  for (const GradientDescription& g : m_line.gradients) {
    // Only the part already passed counts: 200 m at 5 per mille from 100 adds 0.75 m at 250 and 1
    // m from 300 onward.
    const double covered = std::clamp(chainage - g.from, 0.0, g.length);
    y += covered * g.grade / 1000.0;
  }
  return y;
}

TrackPose LineGeometry::Centre(double chainage) const {
  const double c = std::clamp(chainage, 0.0, m_line.length);
  // The first element starting after c, less one, holds c; at a joint the later element is used.
  auto e = std::upper_bound(m_elements.begin(), m_elements.end(), c,
                            [](double value, const Element& el) { return value < el.from; });
  if (e != m_elements.begin()) --e;
  TrackPose pose = Along(*e, c - e->from);
  pose.position.y = Height(c);
  return pose;
}

bool LineGeometry::OnCurve(double chainage) const {
  for (const Element& e : m_elements)
    if (e.radius > 0.0 && chainage > e.from && chainage < e.from + e.length) return true;
  return false;
}

double LineGeometry::Along(int track, double chainage) const {
  return track == 1 ? chainage : m_line.length - chainage;
}

TrackPose LineGeometry::Track(int track, double along) const {
  const double chainage = Along(track, along);
  TrackPose pose = Centre(chainage);
  const double offset = m_line.trackSpacing / 2.0;
  // The offset comes before the reversal below, which would swap left and right for track 2.
  pose.position += pose.Right() * (track == 1 ? offset : -offset);
  if (track == 2) pose.heading += 180.0;
  return pose;
}

double LineGeometry::LoopAngle(const TurnaroundDescription& loop) const {
  // The first curve turns away by b; the loop's centre then sits on the centre line when
  // cos b = (spacing / 2 + R) / 2R.
  const double cosine = (m_line.trackSpacing / 2.0 + loop.radius) / (2.0 * loop.radius);
  // Spacing 12 and radius 60 give 66 / 120 = 0.55, so b is about 56.6 degrees. The clamp keeps
  // rounding or a small radius from producing NaN.
  return std::acos(std::clamp(cosine, -1.0, 1.0));
}

double LineGeometry::LoopLength(const TurnaroundDescription& loop) const {
  const double b = LoopAngle(loop);
  return 2.0 * loop.lead + loop.radius * (4.0 * b + kPi);
}

TrackPose LineGeometry::Loop(const TurnaroundDescription& loop, double s) const {
  TrackPose pose = loop.atStart ? Track(2, m_line.length) : Track(1, m_line.length);
  const double b = LoopAngle(loop);
  // Length and turn of each piece: 1 right, -1 left, 0 straight. Right leads away from the other
  // track at either end, and the turns sum to 180 degrees left. Advance keeps the height, so the
  // loop is level.
  const double pieces[5][2] = {{loop.lead, 0.0},
                               {loop.radius * b, 1.0},
                               {loop.radius * (kPi + 2.0 * b), -1.0},
                               {loop.radius * b, 1.0},
                               {loop.lead, 0.0}};
  double left = std::max(s, 0.0);
  for (const auto& piece : pieces) {
    const double length = piece[0];
    const double radius = piece[1] == 0.0 ? 0.0 : loop.radius;
    const bool right = piece[1] > 0.0;
    if (left <= length) return Advance(pose, radius, right, left);
    pose = Advance(pose, radius, right, length);
    left -= length;
  }
  return pose;
}

}  // namespace linec
