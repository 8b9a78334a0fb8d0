// kovrail: the game. With --headless it runs one drive on the fixed clock and reports it.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/kovrail/DesktopGame.h"
#include "app/runner/HeadlessDrive.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!Kovrail::DesktopGame::WantsHeadless(arguments)) return Kovrail::DesktopGame::Main(arguments);
  Kovrail::HeadlessDrive::Options options;
  bool headless = false;
  bool help = false;
  std::string error;
  if (!Kovrail::HeadlessDrive::ParseArguments(arguments, headless, options, help, error)) {
    fmt::print(stderr, "kovrail: {}\n{}", error, Kovrail::HeadlessDrive::Usage());
    return 2;
  }
  if (help) {
    fmt::print("{}", Kovrail::HeadlessDrive::Usage());
    return 0;
  }
  const Kovrail::HeadlessDrive::Result result = Kovrail::HeadlessDrive::Run(options);
  if (!result.ran) {
    fmt::print(stderr, "kovrail: {}\n", result.error);
    return 3;
  }
  return 0;
}
