#pragma once

#include <cstddef>

#include <glm/vec3.hpp>

#include "tools/common/MeshBuilder.h"

namespace linec {

// A place across a track: the rail-top centre point and the track's right there (the side
// away from the other track, where the cables run and the signals stand).
struct CrossSection {
  glm::dvec3 centre{0.0};
  glm::dvec3 right{1.0, 0.0, 0.0};
  glm::dvec3 At(double x, double y) const { return centre + right * x + glm::dvec3(0, y, 0); }
};

// The round single-track tube between two cross-sections: cast-iron lining rings (one per
// metre of the tubing picture), the cable runs on the outer wall and the wall lamps.
class TunnelLining {
 public:
  using Mesh = tools::MeshBuilder<double>;
  // Tube radius and the height of its centre over the rail top, metres.
  static constexpr double kRadius = 2.7;
  static constexpr double kCentreHeight = 1.9;
  // The bed meets the lining this far either side of the track centre.
  static double FloorHalfWidth();

  // The lining from `a` (d0 metres along the track) to `b` (d1).
  static void Lining(Mesh& mesh, std::size_t slot, const CrossSection& a, const CrossSection& b,
                     double d0, double d1);
  // The wall round a tube's mouth where a rectangular opening `halfWidth` wide and `top` high
  // (over the rail top) meets the round lining, in the plane of `at` (its `right` across the
  // opening), seen from both sides. Its picture runs as the wall's: u metres across, v from
  // the bed (0) up the wall's `wallHeight` (1).
  static void MouthFiller(Mesh& mesh, std::size_t slot, const CrossSection& at, double halfWidth,
                          double top, double wallHeight);
  // Three cables along the outer wall.
  static void Cables(Mesh& mesh, std::size_t slot, const CrossSection& a, const CrossSection& b);
  // A wall lamp on the inner side at `at`, its long side along `forward`.
  static void Lamp(Mesh& mesh, std::size_t slot, const CrossSection& at, const glm::dvec3& forward);
};

// A box with its own axes (unit `right` and `forward`, up is +Y), faces out. Each face shows
// the whole picture, or with `metresPerRepeat` one repeat per that many metres.
void OrientedBox(tools::MeshBuilder<double>& mesh, std::size_t slot, const glm::dvec3& centre,
                 const glm::dvec3& right, const glm::dvec3& forward, const glm::dvec3& halfSize,
                 double metresPerRepeat = 0.0);

}  // namespace linec
