#pragma once

#include <vector>

#include "tools/meshgen/Meshes.h"

namespace meshgen {

// The cab furniture and instruments of both train models: the cab's inside (back wall with
// its door, driver's seat, windscreen frames and wipers, the instrument panel on the desk),
// gauges with their needles, signal lamps, the ARS unit's housing and the controller's
// handle. Frames, measures and sub-mesh orders are written beside each builder; the head
// wagons' prefabs place the pieces and list their materials.
std::vector<MeshFile> CabMeshes();

}  // namespace meshgen
