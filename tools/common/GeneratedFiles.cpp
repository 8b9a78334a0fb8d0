/*
 * Picks a mode from the arguments, then makes each file's bytes in turn and either compares them
 * with the disk or writes them. A fault is reported and counted without ending the loop, so one
 * run names every differing file.
 */
#include "tools/common/GeneratedFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tools {

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  // Binary mode keeps line endings untranslated, so the comparison is byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Usage(const std::string& tool, const std::string& what) {
  std::fprintf(stderr,
               "usage: %s <folder>          write all the %s\n"
               "       %s --check <folder>  fail unless the folder holds them as made\n"
               "       %s --list            name the %s\n",
               tool.c_str(), what.c_str(), tool.c_str(), tool.c_str(), what.c_str());
  // Distinct from 1, which means faults in the files.
  return 2;
}

}  // namespace

int RunGenerator(int argc, char** argv, const std::string& tool, const std::string& what,
                 const std::vector<GeneratedFile>& files) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--list" && argc == 2) {
    for (const GeneratedFile& file : files) std::printf("%s\n", file.path.c_str());
    return 0;
  }
  const bool check = first == "--check";
  // With --check the folder is argv[2] and argc must be 3; a lone "--check" has argc 2 and gets
  // the usage text.
  if (argc != (check ? 3 : 2) || first.empty()) return Usage(tool, what);
  const std::filesystem::path folder = argv[check ? 2 : 1];
  int faults = 0;
  for (const GeneratedFile& generated : files) {
    const std::filesystem::path file = folder / generated.path;
    const std::string bytes = generated.make();
    if (check) {
      std::string existing;
      // A file that cannot be opened counts as differing.
      if (!ReadFile(file, existing) || existing != bytes) {
        std::fprintf(stderr, "%s: differs from what %s makes\n", file.string().c_str(),
                     tool.c_str());
        ++faults;
      }
      continue;
    }
    // generated.path may contain subfolders, which the stream would not create.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
      ++faults;
    }
  }
  return faults ? 1 : 0;
}

}  // namespace tools
