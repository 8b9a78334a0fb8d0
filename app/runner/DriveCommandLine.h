#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/runner/HeadlessDrive.h"
#include "engine/app/Window.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// The command line of kovrail, read from one table of options for both ways the program
// runs: the game in a window and the headless runner (--headless). Each option says which
// of the two takes it; the other one refuses it by name.
//
// Exit statuses of the program: 0 the run went as asked, 1 the game in a window ended
// without a screenshot it was asked for, 2 a bad command line, 3 a drive that could not
// start (content, line, train, start station or a file named on the command line).
class DriveCommandLine {
 public:
  enum class Program { Desktop, Headless };

  static constexpr int kBadCommandLine = 2;
  static constexpr int kCannotStart = 3;
  static constexpr int kReplayDiffers = 4;

  struct Screenshot {
    double at = 0.0;  // seconds of game time since the line was loaded
    std::string file;
  };

  struct Values {
    bool headless = false;
    bool help = false;
    bool seeded = false;           // --seed was given
    HeadlessDrive::Options drive;  // the drive and the runner's own options
    // The window's own options.
    std::vector<Screenshot> screenshots;
    bool mirrorViews = false;         // screenshots also write the mirror cameras' pictures
    std::optional<double> quitAfter;  // seconds of game time
    bool drawOnlyScreenshots = false;
    engine::WindowOptions window;  // --size and --fullscreen change what the caller put here
    bool sized = false;            // --size was given: the size is not remembered
    std::optional<Interface::ControllerType> controls;
    bool menu = false;           // --menu: the main menu even with a drive named
    std::optional<int> quality;  // --quality: the graphics level for this run only
  };

  // True when the command line asks for a run without a window.
  static bool WantsHeadless(const std::vector<std::string>& arguments);
  // Reads the command line after the program name into `values`; false with the reason for a
  // bad one (an unknown option, a bad value, or an option of the other way to run).
  static bool Parse(const std::vector<std::string>& arguments, Values& values, std::string& error);
  static std::string Usage(Program program);
};

}  // namespace Kovrail
