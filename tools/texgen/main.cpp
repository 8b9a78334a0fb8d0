// texgen: writes (or checks) the procedural textures under content/textures/.
#include <filesystem>
#include <string>

#include "tools/common/GeneratedFiles.h"
#include "tools/texgen/CabTextures.h"
#include "tools/texgen/HallTextures.h"
#include "tools/texgen/LineTextures.h"
#include "tools/texgen/PeopleTextures.h"
#include "tools/texgen/Textures.h"

int main(int argc, char** argv) {
  std::vector<tools::GeneratedFile> files;
  for (const auto* recipes : {&texgen::AllTextures(), &texgen::HallTextures(),
                              &texgen::CabTextures(), &texgen::PeopleTextures()})
    for (const auto& recipe : *recipes)
      files.push_back({recipe.path, [&recipe] { return texgen::EncodePng(recipe.paint()); }});
  // The station name boards letter the names of the localization folder beside the textures.
  const std::string last = argc > 1 ? argv[argc - 1] : "";
  const std::filesystem::path textures =
      last.empty() || last == "--list" ? "content/textures" : last;
  static const std::vector<texgen::TextureRecipe> lines =
      texgen::LineTextures(textures / ".." / "localization");
  for (const auto& recipe : lines)
    files.push_back({recipe.path, [&recipe] { return texgen::EncodePng(recipe.paint()); }});
  return tools::RunGenerator(argc, argv, "texgen", "textures", files);
}
