#pragma once

#include <vector>

#include "tools/meshgen/Meshes.h"

namespace meshgen {

// The showroom hall of the main menu: a two-track depot hall built from 12 m bays and two
// end walls with gates. Measures and sub-mesh orders are written beside the builders; the
// prefab prefabs/world/ShowroomHall.json places the pieces and lists their materials.
std::vector<MeshFile> HallMeshes();

}  // namespace meshgen
