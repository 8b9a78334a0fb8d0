#pragma once

#include <vector>

#include "tools/texgen/Textures.h"

namespace texgen {

// The pictures of the cabs' insides (textures/trains/cab/*.png): the cab atlas (round dials
// whose scale sweeps 270° clockwise from the lower left, the way the desk's needles turn,
// and flat colour swatches; its layout is written beside its recipe) and the M110 screen's
// speed dial on its own, u left to right and v bottom to top across the dial.
const std::vector<TextureRecipe>& CabTextures();

}  // namespace texgen
