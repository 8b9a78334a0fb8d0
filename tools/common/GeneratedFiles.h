#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tools {

// One file that an authoring tool makes: its path under the output folder and its bytes.
struct GeneratedFile {
  std::string path;
  std::function<std::string()> make;
};

// The command line every generator shares: `<tool> <folder>` writes the files,
// `<tool> --check <folder>` fails unless the folder holds them byte for byte (CI runs it),
// `<tool> --list` names them. Returns the exit code.
// `what` names the files in the plural ("meshes").
int RunGenerator(int argc, char** argv, const std::string& tool, const std::string& what,
                 const std::vector<GeneratedFile>& files);

}  // namespace tools
