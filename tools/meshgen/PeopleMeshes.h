#pragma once

#include <vector>

#include "tools/meshgen/Meshes.h"

namespace meshgen {

// The passengers: a man and a woman, feet at the origin, facing +Z, in one sub-mesh drawn
// with the figure shader and the people's palette (materials/people/Passenger.json).
//
// Each vertex carries its limb and the figure's height in the whole-number parts of its
// texture coordinates, which the figure shader reads to pose the limb: u = limb + palette
// u, v = height in centimetres + palette v. Limbs: 0 body, 1 head, 2/3 left upper arm and
// forearm, 4/5 right ones, 6/7 left thigh and shin, 8/9 right ones. The joints sit at fixed
// shares of the height (hip 0.5, knee 0.27, shoulder 0.805, elbow 0.62, neck 0.865).
// The palette has 8 columns (skin, hair, top, collar, trousers or skirt, shoes, legs, face
// marks) and 16 rows of outfits; the mesh uses row 0 and a renderer picks its row by
// shifting v.
std::vector<MeshFile> PeopleMeshes();

}  // namespace meshgen
