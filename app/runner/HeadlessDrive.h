#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/MixdownAudioDevice.h"
#include "game/core/GameTypes.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/DriveSetup.h"

namespace Kovrail {

// A drive without a window: the engine's fixed clock, null renderer and null audio step
// one line scene from its start until the drive is finished (the end window is shown),
// has failed (the fail window is shown) or the simulated time runs out, then a JSON
// report is written. The player's train is driven by the autopilot and/or a script.
// Preferences go to a temporary store unless a data folder is named, so a headless run
// never touches a player's save.
class HeadlessDrive {
 public:
  struct Options {
    // A line id, else a build index in the scene list, or a scene name or path.
    std::string line = "1";
    std::optional<TrainType> train;             // default: the line's own train
    std::optional<std::uint16_t> startStation;  // default: the line's first terminal
    std::uint32_t seed = 1;
    double maxTime = 3600.0;               // simulated seconds
    std::optional<std::int32_t> aiTrains;  // overrides the line's computer train count
    float fps = 60.0f;
    bool autopilot = false;
    std::string scriptPath;
    std::string reportPath;  // "-" for stdout
    std::string tracePath;
    int traceEvery = 0;      // frames between trace rows; 0: every physics step
    std::string recordPath;  // the drive's record is written there too
    std::string replayPath;  // drives the record there again instead of a new drive
    std::string tapePath;    // the drive's speed tape, FILE.png or FILE.csv
    std::string wavePath;    // the sound mix, as a mono WAV file
    std::string dataDir;
    std::string contentDir;  // default: the content folder found next to the program
    bool quiet = false;
    // Called after each frame with the frames run so far (benchmarks count what one costs).
    std::function<void(std::uint64_t)> afterFrame;

    // The line, train, start station and computer trains, as the drive set-up takes them.
    DriveSetup::Choice Choice() const;
  };

  struct Result {
    bool ran = false;  // false: bad content, choice, script or output file (see error)
    bool finished = false;
    bool failed = false;
    double simTime = 0.0;
    double wallTime = 0.0;
    std::uint64_t frames = 0;
    std::string report;                         // the JSON text
    std::vector<std::uint16_t> servedStations;  // by the autopilot
    engine::MixdownAudioDevice::Meter mix;      // with a wave file: the levels in it
    std::string error;
    // A replay: whether it drove exactly as recorded (report and control actions), and what
    // the program says about it.
    bool replayed = false;
    bool identical = false;
    std::string replayVerdict;
    std::string recordWarning;  // the record could not be written
  };

  // The whole program with --headless: parse, run, report; the process exit code.
  static int Main(const std::vector<std::string>& arguments);

  static Result Run(const Options& options);

  // The drive a record was made of, as options: the line, train, start station, computer
  // trains, seed, clock, autopilot and time limit of the record; the rest from `given`.
  static Options ReplayOptions(const DriveRecord& record, const Options& given);
};

}  // namespace Kovrail
