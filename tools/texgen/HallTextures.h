#pragma once

#include <vector>

#include "tools/texgen/Textures.h"

namespace texgen {

// The pictures of the showroom hall (textures/world/Hall*.png); how each maps onto its
// surface is written beside its recipe.
const std::vector<TextureRecipe>& HallTextures();

}  // namespace texgen
