// texgen: writes (or checks) the procedural textures under content/textures/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/texgen/Textures.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: texgen <folder>          write every texture\n"
               "       texgen --check <folder>  fail unless the folder holds them as made\n"
               "       texgen --list            name the textures\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--list" && argc == 2) {
    for (const auto& recipe : texgen::AllTextures()) std::printf("%s\n", recipe.path.c_str());
    return 0;
  }
  const bool check = first == "--check";
  if (argc != (check ? 3 : 2) || first.empty()) return Usage();
  const std::filesystem::path folder = argv[check ? 2 : 1];
  int faults = 0;
  for (const auto& recipe : texgen::AllTextures()) {
    const std::string png = texgen::EncodePng(recipe.paint());
    const std::filesystem::path file = folder / recipe.path;
    if (check) {
      std::string existing;
      if (!ReadFile(file, existing) || existing != png) {
        std::fprintf(stderr, "%s: differs from what texgen makes\n", file.string().c_str());
        ++faults;
      }
      continue;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
      ++faults;
    }
  }
  return faults ? 1 : 0;
}
