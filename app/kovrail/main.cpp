// kovrail: the game. With --headless it runs one drive on the fixed clock and reports it.
#include <string>
#include <vector>

#include "app/kovrail/DesktopGame.h"
#include "app/runner/DriveCommandLine.h"
#include "app/runner/HeadlessDrive.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return Kovrail::DriveCommandLine::WantsHeadless(arguments)
             ? Kovrail::HeadlessDrive::Main(arguments)
             : Kovrail::DesktopGame::Main(arguments);
}
