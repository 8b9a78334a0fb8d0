#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/texgen/Canvas.h"

namespace texgen {

// One generated picture: its path under content/textures/ and how to paint it.
struct TextureRecipe {
  std::string path;
  std::function<Canvas()> paint;
};

// Every picture the game's materials use. How each maps onto its surface (which way u and v
// run, how many metres one repeat covers) is written beside its recipe; the mesh generator
// and the line compiler lay their texture coordinates out to match.
const std::vector<TextureRecipe>& AllTextures();

}  // namespace texgen
