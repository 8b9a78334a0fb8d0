/*
 * Builds the signal as one mesh from fixed dimensions and the caller's head height: boxes for the
 * solid parts, flat discs for the lenses and a single quad for the glow. The parts facing the
 * train are layered toward -Z with small gaps, so changing one depth means checking the layers in
 * front of it.
 */
#include "tools/linec/SignalMesh.h"

#include <cmath>

#include <glm/vec2.hpp>

#include "tools/linec/TunnelLining.h"

namespace linec {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfWidth = 0.175, kHalfHeight = 0.6, kHalfDepth = 0.125;
constexpr double kLensRadius = 0.085;
constexpr double kGlowHalf = 0.42;

// A disc facing -Z (toward a viewer looking along +Z), its texture a square round it.
void Disc(tools::MeshBuilder<double>& mesh, std::size_t slot, const glm::dvec3& centre,
          double radius, int segments) {
  const auto at = [&](double angle) {
    return centre + glm::dvec3(radius * std::cos(angle), radius * std::sin(angle), 0.0);
  };
  const auto uv = [](double angle) {
    return glm::dvec2(0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle));
  };
  for (int k = 0; k < segments; ++k) {
    // At k = 0, b is one step below zero, which closes the ring without a wrap; a before b keeps
    // the triangle clockwise for the viewer.
    const double a = 2 * kPi * k / segments, b = 2 * kPi * (k - 1) / segments;
    mesh.Triangle(slot, centre, at(a), at(b), {0.5, 0.5}, uv(a), uv(b));
  }
}

}  // namespace

tools::MeshBuilder<double> SignalMesh::Build(const char* name, double headHeight) {
  tools::MeshBuilder<double> mesh(name, kSlotCount);
  const glm::dvec3 right(1, 0, 0), forward(0, 0, 1);
  OrientedBox(mesh, kBody, {0, 0, 0}, right, forward, {kHalfWidth, kHalfHeight, kHalfDepth});
  // The mast from the rail top to the head, and the back plate round the lenses.
  const double mastTop = -kHalfHeight, mastBottom = -headHeight;
  // Needs headHeight above 0.6, or the half-height turns negative; 2.6 gives a centre at -1.6 and
  // a half-height of 1.0.
  OrientedBox(mesh, kBody, {0, (mastTop + mastBottom) / 2, 0.02}, right, forward,
              {0.045, (mastTop - mastBottom) / 2, 0.045});
  OrientedBox(mesh, kBody, {0, 0, -kHalfDepth - 0.005}, right, forward,
              {kHalfWidth + 0.04, kHalfHeight + 0.04, 0.005});
  for (int i = 0; i < 4; ++i) {
    const double y = kLensHeights[i];
    // The plate's front is at -0.135, so lenses at -0.137 clear it by 2 mm.
    const double z = -kHalfDepth - 0.012;
    Disc(mesh, i == kLitLens ? kLitLensSlot : kBody, {0, y, z}, kLensRadius, 16);
    // The hood shading the lens from above.
    OrientedBox(mesh, kBody, {0, y + kLensRadius + 0.02, z - 0.06}, right, forward,
                {kLensRadius + 0.03, 0.008, 0.06});
  }
  // Hoods reach z = -0.257; the glow at -0.265 stays in front of them.
  const double y = kLensHeights[kLitLens], z = -kHalfDepth - 0.14;
  mesh.Quad(kGlow, {-kGlowHalf, y - kGlowHalf, z}, {-kGlowHalf, y + kGlowHalf, z},
            {kGlowHalf, y + kGlowHalf, z}, {kGlowHalf, y - kGlowHalf, z}, {0, 0}, {0, 1}, {1, 1},
            {1, 0});
  return mesh;
}

}  // namespace linec
