// linec: compiles line descriptions (content/lines/*.json) into the route asset, map data,
// scene and geometry of each line.
//
//   linec --out <content dir> [--scene-list] <description>...
//   linec --check <content dir> [--scene-list] <description>...
//
// --out writes the outputs under the content folder; --check compares them with the files
// there and fails on any difference. --scene-list also makes scenes/SceneList.json list the
// main menu (build index 0) and then the lines in the order given.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/linec/LineCompiler.h"
#include "tools/linec/LineDescription.h"

namespace {

// Opens in binary so that line ends reach the byte-for-byte comparison of --check unchanged, just
// as the outputs are written in binary. When the file can't be opened, `text` keeps its old value.
bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  text = buffer.str();
  return true;
}

// Exit code 2 marks a bad command line; failed descriptions, outdated outputs and write errors
// give 1.
int Usage() {
  std::cerr << "usage: linec (--out | --check) <content dir> [--scene-list] <description>...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, root;
  bool sceneList = false;
  std::vector<std::string> descriptions;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--out" || arg == "--check") && i + 1 < argc) {
      mode = arg;
      root = argv[++i];
    } else if (arg == "--scene-list") {
      sceneList = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      descriptions.push_back(arg);
    }
  }
  if (mode.empty() || descriptions.empty()) return Usage();

  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> names;
  bool failed = false;
  for (const std::string& path : descriptions) {
    std::string text;
    if (!ReadText(path, text)) {
      std::cerr << path << ": can't read the file\n";
      failed = true;
      continue;
    }
    std::vector<linec::DescriptionError> errors;
    auto line = linec::ReadDescription(text, errors);
    if (line) errors = linec::CheckNamedFiles(*line, root);
    for (const auto& error : errors)
      std::cerr << path << ":" << error.line << ": " << error.reason << "\n";
    if (!line || !errors.empty()) {
      failed = true;
      continue;
    }
    linec::CompiledLine compiled = linec::CompileLine(*line);
    for (const std::string& type : compiled.skippedTypes)
      std::cerr << path << ": note: " << type << " is not a registered type; not placed\n";
    for (auto& file : compiled.files) files.push_back(std::move(file));
    names.push_back(line->name);
  }
  if (failed) return 1;
  if (sceneList) files.push_back({"scenes/SceneList.json", linec::SceneListText(names)});

  int differences = 0;
  for (const auto& [relative, text] : files) {
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    if (mode == "--check") {
      std::string existing;
      if (!ReadText(path, existing)) {
        std::cerr << path.string() << ": missing\n";
        ++differences;
      } else if (existing != text) {
        std::cerr << path.string() << ": differs from what the descriptions compile to\n";
        ++differences;
      }
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::cerr << path.string() << ": can't write\n";
      return 1;
    }
  }
  if (differences) {
    std::cerr << differences << " output(s) out of date: run linec --out to refresh them\n";
    return 1;
  }
  return 0;
}
