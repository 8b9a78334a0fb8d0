// Faulty content files, one per case: the drive names the file and the value, and either
// refuses to run or runs to the outcome the sound content gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner/HeadlessDrive.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using Kovrail::HeadlessDrive;
using Json = nlohmann::json;

// The game's content with some files changed: the rest are hard links to the real files, so
// a case costs no copying. A changed file replaces its link; nothing is written through one.
class FaultyContent {
 public:
  FaultyContent()
      : root(fs::temp_directory_path() /
             ("kovrail-fault-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++))) {
    fs::remove_all(root);
    const fs::path content = fs::path(KOVRAIL_SOURCE_DIR) / "content";
    std::error_code failure;
    fs::copy(content, root, fs::copy_options::recursive | fs::copy_options::create_hard_links,
             failure);
    if (failure) {  // another file system: copy
      fs::remove_all(root);
      fs::copy(content, root, fs::copy_options::recursive);
    }
  }
  ~FaultyContent() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::string Read(const std::string& path) const {
    std::ifstream in(root / path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& path, const std::string& text) const {
    fs::remove(root / path);
    std::ofstream(root / path) << text;
  }
  void Remove(const std::string& path) const { fs::remove(root / path); }
  void Edit(const std::string& path, const std::function<void(Json&)>& change) const {
    Json document = Json::parse(Read(path));
    change(document);
    Write(path, document.dump(1));
  }

  HeadlessDrive::Options Options() const {
    HeadlessDrive::Options options;
    options.contentDir = root.string();
    options.quiet = true;
    options.autopilot = true;
    options.seed = 7;
    return options;
  }

  fs::path root;

 private:
  static inline int s_count = 0;
};

// Deep nesting once crashed the program before any message: the real program names the file.
TEST(ContentFault, ADeeplyNestedSceneIsRefusedWithoutACrash) {
  const FaultyContent content;
  content.Write("scenes/Line1.json", std::string(200000, '['));
  std::string output;
  const int status = testing_support::RunProgram(
      KOVRAIL_GAME_PROGRAM " --headless --autopilot --quiet --content " + content.root.string(),
      output);
  EXPECT_EQ(status, 3) << output;
  EXPECT_NE(output.find("scenes/Line1.json: /: invalid JSON at line 1, column 201: nested deeper"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("kovrail: cannot load scene scenes/Line1.json"), std::string::npos)
      << output;
}

}  // namespace
