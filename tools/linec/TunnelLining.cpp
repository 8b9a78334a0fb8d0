#include "tools/linec/TunnelLining.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace linec {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFloor = -0.2;  // where the lining meets the bed, under the rail top
constexpr int kSegments = 14;
// One repeat of the tubing picture: four 1 m rings along, three segments (4.4 m) around.
constexpr double kRingRepeat = 4.0;
constexpr double kAroundRepeat = 4.4;

// Angles (radians, from the right, counter-clockwise seen along the travel) where the lining
// meets the floor on the right and on the left.
double FloorAngle() {
  return std::asin((kFloor - TunnelLining::kCentreHeight) / TunnelLining::kRadius);
}

}  // namespace

double TunnelLining::FloorHalfWidth() { return kRadius * std::cos(FloorAngle()); }

void TunnelLining::Lining(Mesh& mesh, std::size_t slot, const CrossSection& a,
                          const CrossSection& b, double d0, double d1) {
  const double from = FloorAngle(), to = kPi - FloorAngle();
  const auto point = [](const CrossSection& s, double angle) {
    return s.At(kRadius * std::cos(angle), kCentreHeight + kRadius * std::sin(angle));
  };
  // Inward, toward the tube's axis.
  const auto normal = [](const CrossSection& s, double angle) {
    return -(s.right * std::cos(angle) + glm::dvec3(0, std::sin(angle), 0));
  };
  const double v0 = d0 / kRingRepeat, v1 = d1 / kRingRepeat;
  for (int k = 0; k < kSegments; ++k) {
    const double p = from + (to - from) * k / kSegments;
    const double q = from + (to - from) * (k + 1) / kSegments;
    const double up = kRadius * (p - from) / kAroundRepeat,
                 uq = kRadius * (q - from) / kAroundRepeat;
    // Seen from inside, the travel runs to the left on the walls.
    mesh.Quad(slot, point(b, p), point(b, q), point(a, q), point(a, p), {up, v1}, {uq, v1},
              {uq, v0}, {up, v0}, normal(b, p), normal(b, q), normal(a, q), normal(a, p));
  }
}

void TunnelLining::MouthFiller(Mesh& mesh, std::size_t slot, const CrossSection& at,
                               double halfWidth, double top, double wallHeight) {
  const double from = FloorAngle(), to = kPi - FloorAngle();
  using P = glm::dvec2;  // across, up
  const auto point = [](double angle) {
    return P(kRadius * std::cos(angle), kCentreHeight + kRadius * std::sin(angle));
  };
  const auto quad = [&](P a, P b, P c, P d) {
    const glm::dvec3 pa = at.At(a.x, a.y), pb = at.At(b.x, b.y), pc = at.At(c.x, c.y),
                     pd = at.At(d.x, d.y);
    const auto uv = [&](const P& p) { return glm::dvec2(p.x, (p.y - kFloor) / wallHeight); };
    mesh.Quad(slot, pa, pb, pc, pd, uv(a), uv(b), uv(c), uv(d));
    mesh.Quad(slot, pd, pc, pb, pa, uv(d), uv(c), uv(b), uv(a));
  };
  for (int k = 0; k < kSegments; ++k) {
    P a = point(from + (to - from) * k / kSegments);
    P b = point(from + (to - from) * (k + 1) / kSegments);
    // Only the part of the lining's edge inside the opening: cut at its sides.
    const auto cut = [&](P& outside, const P& inside) {
      const double side = outside.x > 0 ? halfWidth : -halfWidth;
      const double t = (side - inside.x) / (outside.x - inside.x);
      outside = inside + (outside - inside) * t;
    };
    const bool aIn = std::abs(a.x) <= halfWidth, bIn = std::abs(b.x) <= halfWidth;
    if (!aIn && !bIn) continue;
    if (!aIn) cut(a, b);
    if (!bIn) cut(b, a);
    const double side = a.x + b.x > 0 ? halfWidth : -halfWidth;
    // Above the tube's middle the wall reaches down from the opening's top; below, in from
    // its side.
    if (a.y + b.y > 2 * kCentreHeight)
      quad(a, P(a.x, top), P(b.x, top), b);
    else
      quad(a, P(side, a.y), P(side, b.y), b);
  }
}

void TunnelLining::Cables(Mesh& mesh, std::size_t slot, const CrossSection& a,
                          const CrossSection& b) {
  for (double y : {1.2, 1.32, 1.44}) {
    const double dy = y - kCentreHeight;
    const double x = std::sqrt(kRadius * kRadius - dy * dy) - 0.08;
    // The dark web at the edge of the rails' picture (u below 0.18), where cables share it.
    mesh.Quad(slot, b.At(x, y - 0.025), b.At(x, y + 0.025), a.At(x, y + 0.025), a.At(x, y - 0.025),
              {0.02, 0}, {0.02, 1}, {0.15, 1}, {0.15, 0});
  }
}

void TunnelLining::Lamp(Mesh& mesh, std::size_t slot, const CrossSection& at,
                        const glm::dvec3& forward) {
  const double y = 3.3, dy = y - kCentreHeight;
  const double x = -(std::sqrt(kRadius * kRadius - dy * dy) - 0.12);
  OrientedBox(mesh, slot, at.At(x, y), at.right, forward, {0.07, 0.06, 0.3});
}

void OrientedBox(tools::MeshBuilder<double>& mesh, std::size_t slot, const glm::dvec3& centre,
                 const glm::dvec3& right, const glm::dvec3& forward, const glm::dvec3& halfSize,
                 double metresPerRepeat) {
  const glm::dvec3 up(0, 1, 0);
  const auto p = [&](double x, double y, double z) {
    return centre + right * (x * halfSize.x) + up * (y * halfSize.y) + forward * (z * halfSize.z);
  };
  struct Faces {
    tools::MeshBuilder<double>& mesh;
    std::size_t slot;
    double metres;
    void Quad(std::size_t, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
              const glm::dvec3& d) {
      if (metres > 0)
        mesh.QuadMetric(slot, a, b, c, d, {metres, metres});
      else
        mesh.Quad(slot, a, b, c, d);
    }
  } faces{mesh, slot, metresPerRepeat};
  // Each face: bottom left, top left, top right, bottom right as seen from outside.
  faces.Quad(slot, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // back (-forward)
  faces.Quad(slot, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // front
  faces.Quad(slot, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // left
  faces.Quad(slot, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // right
  faces.Quad(slot, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top
  faces.Quad(slot, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // bottom
}

}  // namespace linec
