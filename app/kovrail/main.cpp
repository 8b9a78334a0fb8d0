// kovrail: the game. Until a drive can be started from here, it runs the engine demo.
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/kovrail/EngineDemo.h"

namespace {

struct Options {
  bool headless = false;
  double maxTime = 120.0;
  std::uint32_t seed = 1;
  float fps = 60.0f;
};

void PrintUsage() {
  fmt::print(
      "usage: kovrail [--headless] [--max-time SECONDS] [--seed N] [--fps N]\n"
      "  --headless         run without a window, on the fixed clock\n"
      "  --max-time SECONDS simulated seconds to run (default 120)\n"
      "  --seed N           random seed (default 1)\n"
      "  --fps N            frames per second of the fixed clock (default 60)\n");
}

bool ParseNumber(std::string_view text, double& out) {
  std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end && *end == '\0' && !copy.empty();
}

// Returns false (after saying why) for a bad command line.
bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](double& out, double minimum) {
      if (i + 1 >= argc) {
        fmt::print(stderr, "kovrail: {} needs a value\n", arg);
        return false;
      }
      if (!ParseNumber(argv[++i], out) || out < minimum) {
        fmt::print(stderr, "kovrail: bad value for {}: {}\n", arg, argv[i]);
        return false;
      }
      return true;
    };
    double number = 0;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--max-time") {
      if (!value(options.maxTime, 0)) return false;
    } else if (arg == "--seed") {
      if (!value(number, 0)) return false;
      options.seed = static_cast<std::uint32_t>(number);
    } else if (arg == "--fps") {
      if (!value(number, 1)) return false;
      options.fps = static_cast<float>(number);
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      std::exit(0);
    } else {
      fmt::print(stderr, "kovrail: unknown option {}\n", arg);
      PrintUsage();
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  if (!options.headless)
    fmt::print("kovrail: the desktop window is not built yet; running the headless engine demo\n");
  return kovrail_app::RunEngineDemo(options.maxTime, options.seed, options.fps);
}
