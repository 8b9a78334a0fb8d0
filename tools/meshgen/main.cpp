// meshgen: writes (or checks) the generated meshes under content/meshes/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/meshgen/Meshes.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: meshgen <folder>          write every mesh\n"
               "       meshgen --check <folder>  fail unless the folder holds them as made\n"
               "       meshgen --list            name the meshes\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--list" && argc == 2) {
    for (const auto& mesh : meshgen::AllMeshes()) std::printf("%s\n", mesh.path.c_str());
    return 0;
  }
  const bool check = first == "--check";
  if (argc != (check ? 3 : 2) || first.empty()) return Usage();
  const std::filesystem::path folder = argv[check ? 2 : 1];
  int faults = 0;
  for (const auto& mesh : meshgen::AllMeshes()) {
    const std::filesystem::path file = folder / mesh.path;
    if (check) {
      std::string existing;
      if (!ReadFile(file, existing) || existing != mesh.text) {
        std::fprintf(stderr, "%s: differs from what meshgen makes\n", file.string().c_str());
        ++faults;
      }
      continue;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << mesh.text;
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
      ++faults;
    }
  }
  return faults ? 1 : 0;
}
