#pragma once

#include <vector>

#include "tools/meshgen/Meshes.h"

namespace meshgen {

// Fittings of the cab end outside. The head and tail lamps (trains/Lamp.json: a round
// lens facing +z, 0.16 m across, with its chrome ring; sub-meshes lens, ring), and the cab's
// outside rear-view mirror as the body carries it (trains/CabMirror.json, in the
// head car body's frame): the housing behind the mirror face of the cab (at x = -1.5,
// y = 2.5, z = 9.45, turned 150 degrees about the vertical, face 0.22 by 0.3 m) and the
// bracket that holds it to the side of the cab. Sub-meshes: housing and bracket, dark glass
// (what a train without a working mirror camera shows).
std::vector<MeshFile> CabFittingMeshes();

}  // namespace meshgen
