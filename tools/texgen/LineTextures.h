#pragma once

#include <filesystem>
#include <vector>

#include "tools/texgen/Textures.h"

namespace texgen {

// The pictures of the lines' stations, tunnels and signals (textures/lines/*.png), and a name
// board for every station named in the localization folder given (textures/lines/Names/), in
// the game's languages, and the 81-717's destination plate of each of them
// (textures/trains/81-717/Destinations/). How each maps onto its surface is written beside its
// recipe.
std::vector<TextureRecipe> LineTextures(const std::filesystem::path& localization);

}  // namespace texgen
