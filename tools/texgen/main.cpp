// texgen: writes (or checks) the procedural textures under content/textures/.
#include "tools/common/GeneratedFiles.h"
#include "tools/texgen/Textures.h"

int main(int argc, char** argv) {
  std::vector<tools::GeneratedFile> files;
  for (const auto& recipe : texgen::AllTextures())
    files.push_back({recipe.path, [&recipe] { return texgen::EncodePng(recipe.paint()); }});
  return tools::RunGenerator(argc, argv, "texgen", "textures", files);
}
