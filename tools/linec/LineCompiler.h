#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/linec/LineDescription.h"

namespace linec {

// The files one line compiles into, by path under content/, with their text.
struct CompiledLine {
  std::vector<std::pair<std::string, std::string>> files;
  // Scene component types the compiler would place but the game does not register yet.
  std::vector<std::string> skippedTypes;
};

// Builds a line's route asset, map data, scene and geometry from its description.
CompiledLine CompileLine(const LineDescription& line);

// The scene list: the main menu at build index 0, then the lines' scenes in the given order.
std::string SceneListText(const std::vector<std::string>& lineNames);

}  // namespace linec
