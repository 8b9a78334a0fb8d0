/*
 * Answers geometric questions about single shapes and pairs: bounds, overlap, nearest point, ray
 * hits and how deep a capsule sinks into a shape. Spheres and capsules are both a core segment
 * with a radius, so overlap and penetration tests on them compare a distance from that segment
 * with a radius. Segment, point and ray tests against a box run in the box's own frame, where it
 * is centred at the origin with faces square to the axes. Touching counts as overlap, and a ray
 * that starts inside a shape reports no hit. Nothing is stored between calls.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine::geometry {

namespace {

// Compared both with direction components and with squared lengths; as a squared length it means a
// length of 1e-6.
constexpr float kParallelEpsilon = 1e-12f;

bool IsRound(const ColliderShape& shape) { return shape.kind != ColliderShape::Kind::Box; }

glm::vec3 ToBoxLocal(const ColliderShape& box, const glm::vec3& point) {
  return glm::inverse(box.rotation) * (point - box.center);
}

glm::vec3 ClampToBox(const glm::vec3& local, const glm::vec3& halfExtents) {
  return glm::clamp(local, -halfExtents, halfExtents);
}

float LengthSquared(const glm::vec3& v) { return glm::dot(v, v); }

// The part [tMin, tMax] of segment start + d * t, t in [0, 1], inside a box centred at the
// origin (all in the box's frame); false when the segment misses the box.
bool ClipSegmentToBox(const glm::vec3& start, const glm::vec3& d, const glm::vec3& halfExtents,
                      float& tMin, float& tMax) {
  // Each axis narrows the range to the part between its two faces. With start -2, d 4 and half
  // extent 1 on one axis, the part inside runs from t = 0.25 to 0.75.
  tMin = 0.0f;
  tMax = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Dividing by such a small component would give huge or undefined values. The segment runs
    // along this pair of faces, so it is between them for its whole length or not at all.
    if (std::abs(d[i]) < kParallelEpsilon) {
      if (std::abs(start[i]) > halfExtents[i]) return false;
      continue;
    }
    float t1 = (-halfExtents[i] - start[i]) / d[i];
    float t2 = (halfExtents[i] - start[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  return true;
}

// Golden-section search for the minimum of a function that is convex on [lo, hi].
template <class Function>
float MinimizeConvex(Function&& f, float lo, float hi) {
  // With this ratio one inner point of the old range falls on an inner point of the shrunken one,
  // so each round needs a single new evaluation. After 48 rounds a range of 1 is down to about
  // 1e-10, finer than a float resolves near 1.
  constexpr float kGolden = 0.61803398875f;
  float x1 = hi - kGolden * (hi - lo);
  float x2 = lo + kGolden * (hi - lo);
  float f1 = f(x1);
  float f2 = f(x2);
  for (int iteration = 0; iteration < 48; ++iteration) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = f(x2);
    }
  }
  float best = 0.5f * (lo + hi);
  float bestValue = f(best);
  // The search reaches the ends of the range only in the limit; check them exactly.
  for (float end : {lo, hi}) {
    float value = f(end);
    if (value < bestValue) {
      bestValue = value;
      best = end;
    }
  }
  return best;
}

// Solves t * t + 2 * b * t + c = 0 for the distance along the ray, which requires a direction of
// unit length. From (0, 0, -5) along +Z to a unit sphere at the origin, b = -5 and c = 24, so the
// discriminant is 1 and t = 5 - 1 = 4.
bool RaySphere(const glm::vec3& center, float radius, const glm::vec3& origin,
               const glm::vec3& direction, float maxDistance, float& distance, glm::vec3& normal) {
  glm::vec3 m = origin - center;
  float b = glm::dot(m, direction);
  float c = glm::dot(m, m) - radius * radius;
  if (c <= 0.0f || b > 0.0f) return false;  // inside, or outside and pointing away
  float discriminant = b * b - c;
  if (discriminant < 0.0f) return false;
  float t = -b - std::sqrt(discriminant);
  if (t > maxDistance) return false;
  // The entry point cannot lie behind the origin here, but rounding may make t slightly negative.
  distance = std::max(t, 0.0f);
  // A sphere without radius has no surface direction, so the normal faces back along the ray.
  normal = radius > 0.0f ? (origin + direction * distance - center) / radius : -direction;
  return true;
}

bool RayCapsule(const ColliderShape& capsule, const glm::vec3& origin, const glm::vec3& direction,
                float maxDistance, float& distance, glm::vec3& normal) {
  glm::vec3 a = capsule.SegmentStart();
  glm::vec3 b = capsule.SegmentEnd();
  float r = capsule.radius;
  float t0 = ClosestSegmentParameter(a, b, origin);
  // Checked against the whole capsule first, because the end spheres would not notice an origin
  // inside the cylinder and could report a hit from within.
  if (LengthSquared(origin - (a + (b - a) * t0)) <= r * r) return false;  // starts inside

  bool hit = false;
  float best = maxDistance;
  glm::vec3 bestNormal{0.0f};
  // Keeps the nearest hit of the three parts. As best starts at maxDistance, a hit exactly at that
  // distance still counts.
  auto consider = [&](float t, const glm::vec3& n) {
    if (t <= best) {
      best = t;
      bestNormal = n;
      hit = true;
    }
  };
  float t;
  glm::vec3 n;
  if (RaySphere(a, r, origin, direction, best, t, n)) consider(t, n);
  if (RaySphere(b, r, origin, direction, best, t, n)) consider(t, n);

  const float length = 2.0f * capsule.halfLength;
  if (length > 0.0f) {
    const glm::vec3& u = capsule.axis;
    glm::vec3 m = origin - a;
    glm::vec3 mRadial = m - u * glm::dot(m, u);
    glm::vec3 dRadial = direction - u * glm::dot(direction, u);
    float qa = glm::dot(dRadial, dRadial);
    // A ray along the axis cannot enter through the side, and the end spheres cover it. For other
    // rays the parts across the axis reduce the cylinder to a circle, solved like the sphere but
    // with qa as the leading factor.
    if (qa > kParallelEpsilon) {
      float qb = glm::dot(mRadial, dRadial);
      float qc = glm::dot(mRadial, mRadial) - r * r;
      float discriminant = qb * qb - qa * qc;
      if (discriminant >= 0.0f) {
        float side = (-qb - std::sqrt(discriminant)) / qa;
        if (side >= 0.0f) {
          glm::vec3 p = m + direction * side;
          float h = glm::dot(p, u);
          // h is the place along the axis measured from a. Beyond either end the infinite cylinder
          // is not part of the capsule, and the end spheres decide.
          if (h >= 0.0f && h <= length) consider(side, glm::normalize(p - u * h));
        }
      }
    }
  }
  if (!hit) return false;
  distance = best;
  normal = bestNormal;
  return true;
}

bool RayBox(const ColliderShape& box, const glm::vec3& origin, const glm::vec3& direction,
            float maxDistance, float& distance, glm::vec3& normal) {
  glm::quat toLocal = glm::inverse(box.rotation);
  glm::vec3 o = toLocal * (origin - box.center);
  glm::vec3 d = toLocal * direction;
  const glm::vec3& he = box.halfExtents;
  if (std::abs(o.x) <= he.x && std::abs(o.y) <= he.y && std::abs(o.z) <= he.z) return false;

  float tMin = 0.0f;
  float tMax = maxDistance;
  int entryAxis = -1;
  float entrySign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kParallelEpsilon) {
      if (std::abs(o[i]) > he[i]) return false;
      continue;
    }
    float inverse = 1.0f / d[i];
    float t1 = (-he[i] - o[i]) * inverse;
    float t2 = (he[i] - o[i]) * inverse;
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside the box once it has entered all three pairs of faces, so the last entry
    // gives the hit face. From local x = -5 along +X with half extent 1, entry is at 4, exit at 6,
    // and the normal is -X.
    if (t1 > tMin) {
      tMin = t1;
      entryAxis = i;
      entrySign = d[i] > 0.0f ? -1.0f : 1.0f;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  // No face was entered ahead of the origin, so there is no normal to report.
  if (entryAxis < 0) return false;
  glm::vec3 localNormal{0.0f};
  localNormal[entryAxis] = entrySign;
  distance = tMin;
  normal = box.rotation * localNormal;
  return true;
}

}  // namespace

Aabb Bounds(const ColliderShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere:
      return {shape.center - glm::vec3(shape.radius), shape.center + glm::vec3(shape.radius)};
    case ColliderShape::Kind::Capsule: {
      glm::vec3 a = shape.SegmentStart();
      glm::vec3 b = shape.SegmentEnd();
      return {glm::min(a, b) - glm::vec3(shape.radius), glm::max(a, b) + glm::vec3(shape.radius)};
    }
    case ColliderShape::Kind::Box:
      return BoxBounds(shape, glm::mat3_cast(shape.rotation));
  }
  return {};
}

// The columns of axes are the box's axes in world space. The reach along each world axis sums the
// absolute shares of the three half extents: a cube with half extents 1 turned 45 degrees about Y
// reaches 0.707 + 0.707 = 1.414 along X.
Aabb BoxBounds(const ColliderShape& box, const glm::mat3& axes) {
  glm::vec3 extent{0.0f};
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      extent[row] += std::abs(axes[column][row]) * box.halfExtents[column];
  return {box.center - extent, box.center + extent};
}

// Projects p onto the line and clamps to the ends: from (0, 0, 0) to (4, 0, 0), the point (1, 3,
// 0) gives 4 / 16 = 0.25. A segment shrunk to a point gives 0, which avoids dividing by zero.
float ClosestSegmentParameter(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  glm::vec3 ab = b - a;
  float lengthSquared = glm::dot(ab, ab);
  if (lengthSquared <= kParallelEpsilon) return 0.0f;
  return std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
}

// Finds s on the first segment and t on the second where they are closest, and returns the points
// in c1 and c2. Segments of no length are sorted out first, since their squared length is a
// divisor further down.
float SegmentSegmentDistanceSquared(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                    const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
  glm::vec3 d1 = q1 - p1;
  glm::vec3 d2 = q2 - p2;
  glm::vec3 r = p1 - p2;
  float a = glm::dot(d1, d1);
  float e = glm::dot(d2, d2);
  float f = glm::dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  if (a <= kParallelEpsilon && e <= kParallelEpsilon) {
    // both points
  } else if (a <= kParallelEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kParallelEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denominator = a * e - b * b;
      // Parallel segments have no single closest pair, so s starts at 0 and t is fitted to it.
      s = denominator > kParallelEpsilon ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f)
                                         : 0.0f;
      t = (b * s + f) / e;
      // Once t is held at an end, the earlier s no longer fits and is solved again for that end
      // point. For (0, 0, 0)-(4, 0, 0) and (3, 1, 0)-(3, 3, 0), t = -0.5 becomes 0 and s = 12 / 16
      // = 0.75, so the distance is 1.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return LengthSquared(c1 - c2);
}

float SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const ColliderShape& box,
                                float& t) {
  glm::vec3 la = ToBoxLocal(box, a);
  glm::vec3 d = ToBoxLocal(box, b) - la;
  const glm::vec3& he = box.halfExtents;

  float tMin, tMax;
  if (ClipSegmentToBox(la, d, he, tMin, tMax)) {
    // Every point of the part inside is at distance 0; the middle is taken as the representative.
    t = 0.5f * (tMin + tMax);
    return 0.0f;
  }

  // Apart: the squared distance from a point of the segment to the box is convex along
  // the segment.
  auto distanceAt = [&](float s) {
    glm::vec3 p = la + d * s;
    return LengthSquared(p - ClampToBox(p, he));
  };
  t = MinimizeConvex(distanceAt, 0.0f, 1.0f);
  return distanceAt(t);
}

float SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const ColliderShape& box) {
  // A segment that is a point (a sphere's core) is equally far from the box all along, so
  // the search would end on this very value.
  const glm::vec3 la = ToBoxLocal(box, a);
  const glm::vec3 d = ToBoxLocal(box, b) - la;
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
    const glm::vec3 p = la + d * 0.0f;
    return LengthSquared(p - ClampToBox(p, box.halfExtents));
  }
  float t;
  return SegmentBoxDistanceSquared(a, b, box, t);
}

bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b) {
  return BoxesOverlap(a, glm::mat3_cast(a.rotation), b, glm::mat3_cast(b.rotation));
}

bool BoxesOverlap(const ColliderShape& a, const glm::mat3& axesA, const ColliderShape& b,
                  const glm::mat3& axesB) {
  // Separating axis test over the 15 candidate axes of two oriented boxes.
  constexpr float kEpsilon = 1e-6f;
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Row i and column j hold the cosine between axis i of a and axis j of b, so the tests below
      // need no further vectors.
      r[i][j] = glm::dot(axesA[i], axesB[j]);
      absR[i][j] = std::abs(r[i][j]) + kEpsilon;  // parallel edges give near-zero cross axes
    }
  glm::vec3 offset = b.center - a.center;
  float t[3] = {glm::dot(offset, axesA[0]), glm::dot(offset, axesA[1]), glm::dot(offset, axesA[2])};
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    float ra = ea[i];
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    // Two boxes are apart as soon as one axis shows a gap. Aligned boxes with half extent 1 and
    // centres 2.5 apart along X stop here, as 2.5 exceeds 1 + 1.
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float rb = eb[j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3;
    int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3;
      int j2 = (j + 2) % 3;
      // The axis is the cross product of axis i of a and axis j of b. Those two edges are
      // perpendicular to it and add nothing, which leaves two terms per box. It is not of unit
      // length, but both sides of the comparison scale alike.
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool Overlaps(const ColliderShape& a, const ColliderShape& b) {
  if (!IsRound(a) && !IsRound(b)) return BoxesOverlap(a, b);
  // Puts the round shape second. Two boxes were handled above, so the swapped call does not swap
  // again.
  if (!IsRound(b)) return Overlaps(b, a);
  // b is round from here on.
  if (!IsRound(a)) {
    float distanceSquared = SegmentBoxDistanceSquared(b.SegmentStart(), b.SegmentEnd(), a);
    return distanceSquared <= b.radius * b.radius;
  }
  glm::vec3 c1, c2;
  float distanceSquared = SegmentSegmentDistanceSquared(a.SegmentStart(), a.SegmentEnd(),
                                                        b.SegmentStart(), b.SegmentEnd(), c1, c2);
  float reach = a.radius + b.radius;
  return distanceSquared <= reach * reach;
}

bool OverlapsSphere(const ColliderShape& shape, const glm::vec3& center, float radius) {
  return Overlaps(shape, ColliderShape::Sphere(center, radius));
}

glm::vec3 ClosestPoint(const ColliderShape& shape, const glm::vec3& point) {
  if (!IsRound(shape))
    return shape.center + shape.rotation * ClampToBox(ToBoxLocal(shape, point), shape.halfExtents);
  glm::vec3 a = shape.SegmentStart();
  glm::vec3 b = shape.SegmentEnd();
  glm::vec3 core = a + (b - a) * ClosestSegmentParameter(a, b, point);
  glm::vec3 away = point - core;
  float distance = glm::length(away);
  // A point inside is its own answer. Past this line the distance is greater than the radius, so
  // the division below is not by zero.
  if (distance <= shape.radius) return point;
  return core + away * (shape.radius / distance);
}

// The direction must have unit length for distance to be a length. On a miss distance and normal
// keep the caller's values.
bool Raycast(const ColliderShape& shape, const glm::vec3& origin, const glm::vec3& direction,
             float maxDistance, float& distance, glm::vec3& normal) {
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere:
      return RaySphere(shape.center, shape.radius, origin, direction, maxDistance, distance,
                       normal);
    case ColliderShape::Kind::Capsule:
      return RayCapsule(shape, origin, direction, maxDistance, distance, normal);
    case ColliderShape::Kind::Box:
      return RayBox(shape, origin, direction, maxDistance, distance, normal);
  }
  return false;
}

// The normal points from the shape toward the capsule, the way to push it out. The depth is
// negative when they are apart, so callers must check it: radii 0.5 and 1 with cores 1.2 apart
// give 0.3.
Penetration CapsulePenetration(const glm::vec3& start, const glm::vec3& end, float radius,
                               const ColliderShape& shape) {
  constexpr float kCoincident = 1e-6f;
  Penetration result;
  if (IsRound(shape)) {
    glm::vec3 onCapsule, onShape;
    float distanceSquared = SegmentSegmentDistanceSquared(start, end, shape.SegmentStart(),
                                                          shape.SegmentEnd(), onCapsule, onShape);
    float distance = std::sqrt(distanceSquared);
    result.depth = radius + shape.radius - distance;
    // Cores that meet give no direction, so the normal stays as Penetration initialises it.
    if (distance > kCoincident) result.normal = (onCapsule - onShape) / distance;
    return result;
  }
  glm::vec3 localStart = ToBoxLocal(shape, start);
  glm::vec3 d = ToBoxLocal(shape, end) - localStart;
  const glm::vec3& he = shape.halfExtents;
  float tMin, tMax;
  // While the core stays outside the box, its nearest point and that point's place on the box give
  // the normal, as between round shapes.
  if (!ClipSegmentToBox(localStart, d, he, tMin, tMax)) {
    float t;
    float distanceSquared = SegmentBoxDistanceSquared(start, end, shape, t);
    glm::vec3 p = start + (end - start) * t;
    glm::vec3 onBox = shape.center + shape.rotation * ClampToBox(ToBoxLocal(shape, p), he);
    float distance = std::sqrt(distanceSquared);
    result.depth = radius - distance;
    if (distance > kCoincident) result.normal = (p - onBox) / distance;
    return result;
  }
  // The core runs through the box: take its deepest point (how deep a point is, the least
  // distance to a face, is concave along the segment) and leave through the nearest face.
  auto depthAt = [&](float t) {
    glm::vec3 p = localStart + d * t;
    return std::min({he.x - std::abs(p.x), he.y - std::abs(p.y), he.z - std::abs(p.z)});
  };
  // The search finds minima, so the depth is negated. It is limited to the part inside the box.
  float deepest = MinimizeConvex([&](float t) { return -depthAt(t); }, tMin, tMax);
  glm::vec3 local = localStart + d * deepest;
  int nearest = 0;
  for (int i = 1; i < 3; ++i)
    if (he[i] - std::abs(local[i]) < he[nearest] - std::abs(local[nearest])) nearest = i;
  glm::vec3 localNormal{0.0f};
  // A point exactly in the middle leaves toward the positive side.
  localNormal[nearest] = local[nearest] < 0.0f ? -1.0f : 1.0f;
  result.normal = shape.rotation * localNormal;
  // The push carries the deepest point to the face and a radius beyond. At local y = 0.7 under a
  // face at 1 with radius 0.5, the depth is 0.3 + 0.5 = 0.8, ending at 1.5.
  result.depth = radius + depthAt(deepest);
  return result;
}

}  // namespace engine::geometry
