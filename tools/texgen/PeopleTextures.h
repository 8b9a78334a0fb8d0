#pragma once

#include <vector>

#include "tools/texgen/Textures.h"

namespace texgen {

// The passengers' palette (textures/people/Palette.png): 8 swatch columns (skin, hair, top,
// collar, trousers or skirt, shoes, legs, face marks) by 16 outfit rows, 8 × 8 pixels each,
// so that the figures' flat swatches stay clean down to the 8 × 16 mip level.
const std::vector<TextureRecipe>& PeopleTextures();

}  // namespace texgen
