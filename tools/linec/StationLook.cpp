#include "tools/linec/StationLook.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/linec/TunnelLining.h"

namespace linec {

namespace {

const glm::dvec3 kRight(1, 0, 0), kForward(0, 0, 1);

// The stairs' stone is laid by the metre, as the platforms' floor; the rest shows its picture
// once a face.
void Block(tools::MeshBuilder<double>& mesh, std::size_t slot, double x0, double x1, double y0,
           double y1, double z0, double z1) {
  OrientedBox(mesh, slot, {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, kRight, kForward,
              {std::abs(x1 - x0) / 2, std::abs(y1 - y0) / 2, std::abs(z1 - z0) / 2},
              slot == StationLook::kStairs ? 1.0 : 0.0);
}

// Positions k × pitch (or (k + ½) × pitch) that fall in [z0, z1).
template <typename Emit>
void EachAt(double pitch, double shift, double z0, double z1, double limit, Emit emit) {
  for (double k = std::ceil(z0 / pitch - shift); (k + shift) * pitch < z1; ++k) {
    const double z = (k + shift) * pitch;
    if (z >= z0 && std::abs(z) <= limit) emit(z);
  }
}

}  // namespace

StationLook StationLook::ForStation(int id) {
  // Six faces in turn: the neighbours on a line and the kinds across the lines differ.
  static const StationLook kLooks[] = {
      {Hall::Columns, "WallCream", "PillarMarbleWhite"},
      {Hall::Vault, "WallBlue", "PillarMarbleWhite"},
      {Hall::Pylons, "WallOchre", "PillarGranite"},
      {Hall::Columns, "WallGreen", "PillarMarbleDark"},
      {Hall::Vault, "WallTerracotta", "PillarGranite"},
      {Hall::Pylons, "WallGrey", "PillarMarbleRed"},
  };
  const auto count = static_cast<int>(std::size(kLooks));
  return kLooks[((id - 1) % count + count) % count];
}

double StationLook::CeilingAt(double x, double w, double ceiling) const {
  if (hall != Hall::Vault) return ceiling;
  const double t = std::clamp(x / w, -1.0, 1.0);
  return kVaultSpring + (ceiling - kVaultSpring) * std::sqrt(1.0 - t * t);
}

void StationLook::Pillars(Mesh& mesh, double z0, double z1, double floor, double ceiling) const {
  const double height = ceiling - floor;
  if (hall == Hall::Columns) {
    EachAt(kPillarPitch, 0.5, z0, z1, 1e9, [&](double z) {
      Block(mesh, kPillar, -0.25, 0.25, floor, ceiling - 0.5, z - 0.25, z + 0.25);
      Block(mesh, kPillar, -0.4, 0.4, ceiling - 0.8, ceiling - 0.5, z - 0.4, z + 0.4);
      Block(mesh, kPillar, -0.35, 0.35, floor, floor + 0.2, z - 0.35, z + 0.35);
    });
    // The beam the columns carry, in lengths of the piece.
    if (z1 > z0) Block(mesh, kPillar, -0.3, 0.3, ceiling - 0.5, ceiling, z0, z1);
  } else if (hall == Hall::Pylons) {
    EachAt(9.0, 0.5, z0, z1, 1e9, [&](double z) {
      Block(mesh, kPillar, -0.45, 0.45, floor + 0.3, floor + height, z - 2.0, z + 2.0);
      Block(mesh, kPillar, -0.55, 0.55, floor, floor + 0.3, z - 2.1, z + 2.1);
      Block(mesh, kPillar, -0.55, 0.55, ceiling - 0.4, ceiling - 0.15, z - 2.1, z + 2.1);
    });
  }
}

void StationLook::Benches(Mesh& mesh, double x, double z0, double z1, double floor) const {
  const double pitch = hall == Hall::Pylons ? 9.0 : kPillarPitch;
  // Between the pillars, clear of the platform's last few metres.
  EachAt(pitch, 0.0, z0, z1, 45.0, [&](double z) {
    Block(mesh, kPillar, x - 0.24, x + 0.24, floor + 0.4, floor + 0.46, z - 1.0, z + 1.0);
    Block(mesh, kPillar, x - 0.03, x + 0.03, floor + 0.46, floor + 0.9, z - 1.0, z + 1.0);
    for (double end : {-0.9, 0.9})
      Block(mesh, kPillar, x - 0.22, x + 0.22, floor, floor + 0.4, z + end - 0.04, z + end + 0.04);
  });
}

void StationLook::ExitStairs(Mesh& mesh, double x, double halfWidth, double end, double wall,
                             double direction, double floor) const {
  constexpr int kSteps = 14;
  constexpr double kRise = 0.17;
  const double start = end + direction * 2.0;
  const double run = (std::abs(wall - start) - 0.3) / kSteps;
  for (int i = 0; i < kSteps; ++i) {
    const double za = start + direction * run * i, zb = wall;
    Block(mesh, kStairs, x - halfWidth, x + halfWidth, floor, floor + kRise * (i + 1), za, zb);
  }
  const double top = floor + kRise * kSteps;
  // Side walls of the stair well, a metre over the steps.
  for (double side : {-1.0, 1.0}) {
    const double xs = x + side * (halfWidth + 0.08);
    Block(mesh, kPillar, xs - 0.08, xs + 0.08, floor, top + 1.0, start, wall);
  }
  // The way out: a dark doorway in the end wall, the lit sign over it.
  const double face = wall - direction * 0.02;
  Block(mesh, kPortal, x - halfWidth, x + halfWidth, top, top + 2.4, face - 0.01, face + 0.01);
  Block(mesh, kExitSign, x - 0.7, x + 0.7, top + 2.6, top + 2.9, face - direction * 0.04, face);
}

void StationLook::NameBoard(Mesh& mesh, double x, double side, double z, double y) {
  const double face = x - side * 0.03;
  OrientedBox(mesh, kNameBoard, {face, y, z}, {side > 0 ? 1.0 : -1.0, 0, 0},
              {0, 0, side > 0 ? 1.0 : -1.0}, {0.03, 0.55, 2.2});
}

}  // namespace linec
