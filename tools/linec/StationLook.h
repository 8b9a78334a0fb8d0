#pragma once

#include <cstddef>

#include "tools/common/MeshBuilder.h"

namespace linec {

// How a station's hall is built and dressed, so that each station of a line has a face of its
// own: a hall kind, the wall and pillar materials, and the furniture every hall has (benches,
// the exit stairs at both ends, the name boards on the walls facing the tracks). Metres, in the
// station's frame: +Z toward growing chainage, x across, y up from the rail top.
class StationLook {
 public:
  enum class Hall {
    Columns,  // a row of slim columns down the middle under a flat, beamed ceiling
    Pylons,   // massive pylons down the middle
    Vault     // one vault over the whole hall, nothing standing in it
  };
  using Mesh = tools::MeshBuilder<double>;

  // The look of the station with this number (stations next to each other differ).
  static StationLook ForStation(int id);

  Hall hall = Hall::Columns;
  const char* wallMaterial = "Wall";    // under materials/lines/
  const char* pillarMaterial = "Wall";  // columns, pylons, benches' ends

  // Where the walls stop and the vault or the flat ceiling begins.
  double WallTop(double ceiling) const { return hall == Hall::Vault ? kVaultSpring : ceiling; }
  // The vault's height over x (half width `w`); the flat ceiling's height elsewhere.
  double CeilingAt(double x, double w, double ceiling) const;

  // Sub-meshes of the furniture pieces: the pillar material (also the benches, stone like
  // the pillars: the hall is cut into many pieces, and a material fewer is a draw fewer for
  // each), "Platform" (the stairs' stone), "Portal", "ExitSign" and the station's name board.
  enum Slot { kPillar, kStairs, kPortal, kExitSign, kNameBoard, kSlotCount };

  // The part of the pillars and benches between z0 and z1, down the line x = 0 from the
  // platform top (island) or the hall floor (side platforms) to the ceiling.
  void Pillars(Mesh& mesh, double z0, double z1, double floor, double ceiling) const;
  void Benches(Mesh& mesh, double x, double z0, double z1, double floor) const;
  // Stairs up from the platform's end (z = end, toward `direction`) to the end wall at
  // `wall`, `halfWidth` either side of x, with the exit's dark doorway and its lit sign.
  void ExitStairs(Mesh& mesh, double x, double halfWidth, double end, double wall, double direction,
                  double floor) const;
  // A name board on the wall at x (facing -x when `side` is +1), centred on z.
  static void NameBoard(Mesh& mesh, double x, double side, double z, double y);

  static constexpr double kVaultSpring = 4.0;
  static constexpr double kPillarPitch = 7.0;
};

}  // namespace linec
