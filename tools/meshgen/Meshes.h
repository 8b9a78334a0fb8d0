#pragma once

#include <string>
#include <vector>

namespace meshgen {

// One generated mesh: its path under content/meshes/ and its asset text.
struct MeshFile {
  std::string path;
  std::string text;
};

// Every mesh the game's prefabs use: car shells, door leaves, seats and desks of both train
// models, bogies, wheel sets, the passenger figures and the showroom hall. Sub-mesh order
// of each is written beside its builder; the prefabs' material lists follow it.
std::vector<MeshFile> AllMeshes();

}  // namespace meshgen
