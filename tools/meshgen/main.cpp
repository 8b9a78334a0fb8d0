// meshgen: writes (or checks) the generated meshes under content/meshes/.
#include "tools/common/GeneratedFiles.h"
#include "tools/meshgen/Meshes.h"

int main(int argc, char** argv) {
  std::vector<tools::GeneratedFile> files;
  for (auto& mesh : meshgen::AllMeshes())
    files.push_back({mesh.path, [text = mesh.text] { return text; }});
  return tools::RunGenerator(argc, argv, "meshgen", "meshes", files);
}
