#pragma once

#include <vector>

#include "tools/texgen/Textures.h"

namespace texgen {

// The faces of the cab instruments (textures/trains/cab/*.png): round dials whose scale
// sweeps 270° clockwise from the lower left, the way the desk's needles turn. Each picture
// covers its gauge face, u left to right and v bottom to top across the dial's diameter.
const std::vector<TextureRecipe>& CabTextures();

}  // namespace texgen
