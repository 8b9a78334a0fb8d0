/*
 * Turns the argument list into a Values struct and prints the help, both driven by one table,
 * kOptions. Parse first settles which program is running, then looks each argument up with Find
 * and hands its text to the function ReaderOf picks; that function checks the text and writes the
 * result into Values. The small parsers at the top do the checking and report a bad value by
 * returning false. Parse turns the first failure into a message and stops, so Values keeps
 * whatever earlier options wrote. Usage walks the same table, so a new entry is both parsed and
 * documented.
 */
#include "app/runner/DriveCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <fmt/format.h>

#include "engine/render/QualitySettings.h"
#include "game/drive/DriveSetup.h"

namespace Kovrail {

namespace {

using Values = DriveCommandLine::Values;

// One bit per program, so that an entry's set can be tested with & against the running one.
enum Programs : unsigned { kDesktop = 1, kHeadless = 2, kBoth = kDesktop | kHeadless };

// One option: its name, the placeholder of its value (none for a switch), the programs that
// take it, its help (lines after the first are indented under it) and how its value is read
// (false: a bad value). An option listed twice takes the entry of the running program.
struct Option {
  // Compared whole and case-sensitively, leading dashes included.
  const char* name;
  // Null marks a switch: Parse then takes no further argument and passes an empty text to the
  // reader.
  const char* value;
  unsigned programs;
  const char* help;
  // May be null when another entry of the same name has a reader; ReaderOf finds that one. At
  // least one entry per name must have it, because Parse calls the result unchecked.
  bool (*read)(const std::string& text, Values& values);
  const char* rule = nullptr;  // said with a bad value, beside the placeholder
};

// Accepts a whole decimal number within both bounds, inclusive. "12x" fails because parsing stops
// at the x, and "0x10" fails because base 10 stops after the 0. `out` is written before the
// checks, so it means something only when the result is true.
bool ParseInteger(const std::string& text, long long minimum, long long maximum, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
  // reject a good number.
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && out >= minimum && out <= maximum;
}

// The finite test refuses "inf" and "nan", which strtod accepts, and also a number too large for a
// double, which comes back as infinity. The minimum itself is allowed. `out` changes even when the
// call fails.
bool ParseReal(const std::string& text, double minimum, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(out) && out >= minimum;
}

// Reads "1280x720" in two steps: the first strtol stops at the x, the second starts just after it
// and must reach the end of the text. Each side must be 64 to 16384. The outputs are written only
// once both sides have passed.
bool ParseSize(const std::string& text, int& width, int& height) {
  char* end = nullptr;
  const long w = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  // The range is tested on the long values, before the casts to int. A number too big for long is
  // clamped by strtol to its limits and so fails here too.
  if (end == rest || *end != '\0' || w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Digits only: "-1" and "2b" are not numbers here, and ReadLine lets them through as scene names.
bool IsLineNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Refuses an empty text and any spelling of zero, such as "0" or "00". Everything else is stored
// as typed; whether such a line exists is not checked at this point.
bool ReadLine(const std::string& text, Values& values) {
  // Lines are numbered from 1; a 0 would fall back to the scene list's first scene.
  if (text.empty() || (IsLineNumber(text) && std::strtoll(text.c_str(), nullptr, 10) == 0))
    return false;
  values.drive.line = text;
  return true;
}

// Checks only that the path is not empty. It does not touch the disk, so "-" for standard output
// passes like any file name.
bool ReadPath(const std::string& text, std::string& target) {
  if (text.empty()) return false;
  target = text;
  return true;
}

// clang-format off
const Option kOptions[] = {
    {"--headless", nullptr, kBoth, "run without a window (see kovrail --headless --help)",
     [](const std::string&, Values& v) { v.headless = true; return true; }},
    {"--line", "N", kBoth,
     "line id from 1 (scene LineN), else scene index, or scene name (default 1)", ReadLine,
     "lines are numbered from 1"},
    {"--train", "81-717|m110", kBoth, "the player's train (default: the line's own)",
     [](const std::string& t, Values& v) {
       // The lookup result is stored first; an empty optional then counts as a bad value.
       v.drive.train = DriveSetup::TrainByName(t);
       return v.drive.train.has_value();
     }},
    {"--start", "STATION_ID", kBoth, "start station (default: the line's first terminal)",
     [](const std::string& t, Values& v) {
       long long id = 0;
       // The bounds fit the 16-bit id, so 65536 is refused instead of wrapping to 0 in the cast.
       if (!ParseInteger(t, 1, 65535, id)) return false;
       v.drive.startStation = static_cast<std::uint16_t>(id);
       return true;
     }},
    {"--seed", "N", kHeadless, "random seed (default 1)", nullptr},
    {"--seed", "N", kDesktop, "random seed (default: a new one every run)",
     [](const std::string& t, Values& v) {
       long long seed = 0;
       // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
       // This reader also serves the headless entry above, which has none of its own.
       if (!ParseInteger(t, 0, 4294967295LL, seed)) return false;
       v.drive.seed = static_cast<std::uint32_t>(seed);
       v.seeded = true;
       return true;
     }},
    {"--max-time", "SECONDS", kHeadless, "simulated seconds at most (default 3600)",
     [](const std::string& t, Values& v) {
       // ParseReal lets its minimum through, so zero has to be excluded separately.
       return ParseReal(t, 0.0, v.drive.maxTime) && v.drive.maxTime > 0.0;
     }},
    {"--ai-trains", "N", kBoth, "computer trains, instead of the line's count",
     [](const std::string& t, Values& v) {
       long long count = 0;
       if (!ParseInteger(t, 0, 1000, count)) return false;
       v.drive.aiTrains = static_cast<std::int32_t>(count);
       return true;
     }},
    {"--fps", "N", kHeadless, "frames per second of the fixed clock (default 60)",
     [](const std::string& t, Values& v) {
       double fps = 0.0;
       if (!ParseReal(t, 1.0, fps) || fps > 10000.0) return false;
       v.drive.fps = static_cast<float>(fps);
       return true;
     }},
    {"--autopilot", nullptr, kBoth, "let the autopilot drive",
     [](const std::string&, Values& v) { v.drive.autopilot = true; return true; }},
    {"--script", "FILE", kBoth, "play a JSON list of steps ({\"wait\": ..., \"do\": ...})",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.scriptPath); }},
    {"--report", "FILE", kHeadless, "write the JSON report there (- for stdout)",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.reportPath); }},
    {"--trace", "FILE", kHeadless, "write a CSV row every physics step",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.tracePath); }},
    {"--wave", "FILE", kHeadless, "write the sound mix to a mono WAV file (22050 Hz)",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.wavePath); }},
    {"--trace-every", "N", kHeadless, "... or every N frames instead",
     [](const std::string& t, Values& v) {
       long long frames = 0;
       if (!ParseInteger(t, 0, 1000000, frames)) return false;
       v.drive.traceEvery = static_cast<int>(frames);
       return true;
     }},
    {"--screenshot-at", "SECONDS:FILE", kDesktop,
     "write the frame shown at that game time to a PNG (repeatable)",
     [](const std::string& t, Values& v) {
       // Only the first colon splits, so the file name may contain more of them: "12.5:C:/a.png"
       // gives 12.5 seconds and "C:/a.png".
       const std::size_t colon = t.find(':');
       DriveCommandLine::Screenshot shot;
       if (colon == std::string::npos || !ParseReal(t.substr(0, colon), 0.0, shot.at) ||
           colon + 1 >= t.size())
         return false;
       shot.file = t.substr(colon + 1);
       // Each use appends, so the list follows the command line's order, not the order of the
       // times.
       v.screenshots.push_back(shot);
       return true;
     }},
    {"--mirror-views", nullptr, kDesktop,
     "each screenshot also writes what every mirror camera (cab and\n"
     "platform mirrors, the desk's platform camera) drew, beside it as\n"
     "FILE-<camera>.png",
     [](const std::string&, Values& v) { v.mirrorViews = true; return true; }},
    {"--quit-after", "SECONDS", kDesktop, "quit at that game time",
     [](const std::string& t, Values& v) {
       double seconds = 0.0;
       if (!ParseReal(t, 0.0, seconds)) return false;
       // Set only after a good parse. Being optional, it keeps a given 0 apart from an option that
       // was not given.
       v.quitAfter = seconds;
       return true;
     }},
    {"--draw-only-screenshots", nullptr, kDesktop,
     "for scripted captures: run on a fixed clock of 60 frames per\n"
     "game second as fast as the computer can and draw only the frames\n"
     "the screenshots show",
     [](const std::string&, Values& v) { v.drawOnlyScreenshots = true; return true; }},
    {"--size", "WIDTHxHEIGHT", kDesktop, "window size (not remembered)",
     [](const std::string& t, Values& v) {
       v.sized = true;
       return ParseSize(t, v.window.width, v.window.height);
     }},
    {"--fullscreen", nullptr, kDesktop, "start in fullscreen (F11 or Alt+Enter toggles)",
     [](const std::string&, Values& v) { v.window.fullscreen = true; return true; }},
    {"--menu", nullptr, kDesktop,
     "open the main menu (the default without --line, --train and --start)",
     [](const std::string&, Values& v) { v.menu = true; return true; }},
    {"--quality", "N", kDesktop, "graphics quality level, 0 (lowest) to 4 (not remembered)",
     [](const std::string& t, Values& v) {
       long long level = 0;
       // The bound follows the engine's level count, but the help and rule texts spell out 0 to 4,
       // so a change in the count means editing those texts as well.
       if (!ParseInteger(t, 0, engine::QualitySettings::GetLevelCount() - 1, level)) return false;
       v.quality = static_cast<int>(level);
       return true;
     }, "levels 0 to 4"},
    {"--controls", "slider-left|slider-right|buttons", kDesktop, "the on-screen controls (kept)",
     [](const std::string& t, Values& v) {
       using Interface::ControllerType;
       if (t == "slider-left") v.controls = ControllerType::SliderLeft;
       else if (t == "slider-right") v.controls = ControllerType::SliderRight;
       else if (t == "buttons") v.controls = ControllerType::Buttons;
       else return false;
       return true;
     }},
    {"--record", "FILE", kBoth, "write the drive's record there too (replay it with --replay)",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.recordPath); }},
    {"--replay", "FILE", kHeadless,
     "drive a record again and say whether it is identical (exit 4 if not)",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.replayPath); }},
    {"--replay", "FILE", kDesktop,
     "play a record back (+/- speed, Space pause, . one frame, C camera)",
     nullptr},
    {"--tape", "FILE.png|FILE.csv", kHeadless, "write the drive's speed tape there",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.tapePath); }},
    {"--data-dir", "DIR", kHeadless, "keep preferences there (default: a temporary store)",
     nullptr},
    {"--data-dir", "DIR", kDesktop, "keep preferences there (default: the player's data folder)",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.dataDir); }},
    {"--content", "DIR", kBoth, "the content folder (default: found next to the program)",
     [](const std::string& t, Values& v) { return ReadPath(t, v.drive.contentDir); }},
    {"--quiet", nullptr, kHeadless, "no progress on stderr", nullptr},
    {"--quiet", nullptr, kDesktop, "fewer messages on the console",
     [](const std::string&, Values& v) { v.drive.quiet = true; return true; }},
    {"--help", nullptr, kBoth, "this text",
     [](const std::string&, Values& v) { v.help = true; return true; }},
};
// clang-format on

unsigned ProgramBit(DriveCommandLine::Program program) {
  return program == DriveCommandLine::Program::Headless ? kHeadless : kDesktop;
}

// The entry that reads an option: entries with the same name share the last one's reader.
auto ReaderOf(const Option& option) {
  // Searches from the end and skips entries without a reader. Headless --seed therefore uses the
  // desktop entry's reader, while desktop --replay uses the headless one. If two namesakes both
  // have readers, the later one serves both programs.
  for (auto it = std::rbegin(kOptions); it != std::rend(kOptions); ++it)
    if (std::string(it->name) == option.name && it->read) return it->read;
  return option.read;
}

// Returns the first entry of that name which the running program takes. `otherProgram` matters
// only with a null result: it can also be true on success, as for desktop --seed, where the
// headless entry is passed over first.
const Option* Find(const std::string& name, unsigned program, bool& otherProgram) {
  otherProgram = false;
  const std::string wanted = name == "-h" ? "--help" : name;
  for (const Option& option : kOptions) {
    if (wanted != option.name) continue;
    if (option.programs & program) return &option;
    otherProgram = true;
  }
  return nullptr;
}

// Help starts at column 23: two spaces, a name padded to 20 and one space, which is also the
// indent of continuation lines. A longer name such as "--screenshot-at SECONDS:FILE" pushes its
// first help line further right.
std::string Describe(const Option& option) {
  std::string name = option.name;
  if (option.value) name += std::string(" ") + option.value;
  std::string text;
  std::istringstream lines(option.help);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    if (!first)
      text += fmt::format("{:23}{}\n", "", line);
    else if (name.size() < 20)
      text += fmt::format("  {:<20} {}\n", name, line);
    else
      text += fmt::format("  {}  {}\n", name, line);
    first = false;
  }
  return text;
}

}  // namespace

// Looks at every argument, in any position. The entry point and Parse both ask this function, so
// they agree on the program.
bool DriveCommandLine::WantsHeadless(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--headless") return true;
  return false;
}

bool DriveCommandLine::Parse(const std::vector<std::string>& arguments, Values& values,
                             std::string& error) {
  // Decided before the loop, because "--seed 5 --headless" must already look up --seed as a
  // headless option.
  values.headless = WantsHeadless(arguments);
  const unsigned program = ProgramBit(values.headless ? Program::Headless : Program::Desktop);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    bool otherProgram = false;
    const Option* option = Find(name, program, otherProgram);
    if (!option) {
      error = !otherProgram         ? "unknown option " + name
              : program == kDesktop ? name + " works only with --headless"
                                    : name + " works only in a window (without --headless)";
      return false;
    }
    std::string text;
    if (option->value) {
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like, so "-" or a negative number reaches the
      // reader as a value. The increment keeps the loop from reading it as an option.
      text = arguments[++i];
    }
    if (!ReaderOf(*option)(text, values)) {
      error = fmt::format("bad value for {}: {} (expected {}{}{})", name, text, option->value,
                          option->rule ? ", " : "", option->rule ? option->rule : "");
      return false;
    }
  }
  return true;
}

std::string DriveCommandLine::Usage(Program program) {
  const unsigned bit = ProgramBit(program);
  std::string text = program == Program::Headless
                         ? "usage: kovrail --headless [options]   one drive without a window\n"
                         : "usage: kovrail [options]              the game in a window, from the "
                           "main menu\n";
  // Namesakes are told apart by their program bits, so each help shows its own wording. The
  // headless help omits --headless, which its usage line already contains.
  for (const Option& option : kOptions)
    if ((option.programs & bit) &&
        !(program == Program::Headless && option.name == std::string("--headless")))
      text += Describe(option);
  if (program == Program::Desktop) text += "In the game: F3 shows the development overlay.\n";
  text += program == Program::Desktop
              ? "Exit status: 0 the run went as asked, 1 a screenshot asked for was not written,\n"
              : "Exit status: 0 the drive ran (the report says how it ended),\n";
  text += fmt::format(
      "{} a bad command line, {} the drive could not start (content, line, train, start\n"
      "station, or a file or folder named here){}.\n",
      kBadCommandLine, kCannotStart,
      program == Program::Headless
          ? fmt::format(",\n{} a replay that did not drive as its record", kReplayDiffers)
          : "");
  return text;
}

}  // namespace Kovrail
