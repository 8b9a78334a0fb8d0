#pragma once

#include <vector>

#include "tools/meshgen/Meshes.h"

namespace meshgen {

// The bogie frame (trains/Bogie.json, one sub-mesh, in its bogie object's frame 0.5 m above
// the rail: side frames, axle boxes, the bolster on its springs, traction
// motors, brake cylinders, beams and shoes at the wheels' treads) and the wheel set
// (trains/WheelSet.json, in its axle's frame: wheels with flanges and hubs, then the axle).
std::vector<MeshFile> RunningGearMeshes();

}  // namespace meshgen
