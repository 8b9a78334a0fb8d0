/*
 * Runs one whole drive without a window, either a new one or the replay of a record, and gathers
 * its outputs. Main turns the command line into options and the result into an exit code; Run does
 * the work. Run checks inputs and output paths first, then builds a world, loads the drive and
 * steps frames until it finishes, fails or reaches the time limit. The report comes before the
 * record is completed, because the record carries the report's digest, and a replay is judged by
 * comparing its own record with the one it was read from.
 */
#include "app/runner/HeadlessDrive.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/runner/DriveCommandLine.h"
#include "app/runner/DriveReport.h"
#include "app/runner/DriveTrace.h"
#include "app/runner/PlayerDriver.h"
#include "app/runner/ReplayClock.h"
#include "engine/app/Clock.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/drive/Autopilot.h"
#include "game/drive/DriveRecorder.h"
#include "game/drive/DriveSetup.h"
#include "game/drive/DriveTape.h"
#include "game/drive/GameManager.h"
#include "game/drive/TapeChart.h"
#include "game/frontend/LoadingScreen.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A fresh folder under the system's temporary folder, removed when the run ends.
struct TemporaryFolder {
  // Stays empty when the folder could not be made; Run takes that as an error if no data folder
  // was given.
  fs::path path;
  TemporaryFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
    // constant.
    std::string pattern = (fs::temp_directory_path() / "kovrail-headless-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TemporaryFolder() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// Whether the report can be written at `path` once the drive has run, asked before it runs
// (a drive can take minutes). An existing file is opened for appending and left as it is.
bool CanWriteFile(const std::string& path, const char* what, std::string& error) {
  // An empty path means the output was not asked for, and "-" stands for standard output in
  // WriteText.
  if (path.empty() || path == "-") return true;
  std::error_code failure;
  const fs::path file(path);
  // A bare name such as report.json has no parent path, so the current folder is tested.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string reason;
  // The folder test comes first because exists() is also true for a folder. The parent folder
  // matters only for a file that is not there yet.
  if (fs::is_directory(file, failure))
    reason = "it is a folder";
  else if (fs::exists(file, failure))
    reason = std::ofstream(file, std::ios::app) ? "" : "it is not writable";
  else if (!fs::is_directory(folder, failure))
    reason = "the folder " + folder.string() + " does not exist";
  else if (::access(folder.c_str(), W_OK | X_OK) != 0)
    reason = "the folder " + folder.string() + " is not writable";
  if (reason.empty()) return true;
  error = fmt::format("cannot write {} {}: {}", what, path, reason);
  return false;
}

// A drive on content with values outside their sane range would run with the defaults
// kept in their place: a result that is not the content's. The first such value is named.
bool ContentRefused(engine::World& world, std::string& error) {
  // Called again after loading and after each frame, because content is still being read then.
  const auto& refused = world.GetService<engine::AssetDatabase>().RefusedValues();
  if (refused.empty()) return false;
  error = refused.size() == 1
              ? fmt::format("the content holds a value outside its sane range: {}", refused[0])
              : fmt::format("the content holds {} values outside their sane range, the first: {}",
                            refused.size(), refused[0]);
  return true;
}

bool WriteText(const std::string& path, const std::string& text) {
  if (path == "-") {
    fmt::print("{}\n", text);
    std::fflush(stdout);
    return true;
  }
  std::ofstream out(path, std::ios::trunc);
  out << text << '\n';
  return static_cast<bool>(out);
}

// Whether a replay drove as its record: the same control actions at the same frames and
// the same report.
void CompareReplay(const DriveRecord& recorded, const DriveRecord& replayed,
                   const std::string& path, HeadlessDrive::Result& result) {
  const auto& a = recorded.events;
  const auto& b = replayed.events;
  // Counts the actions both drives share from the start. With 5 recorded and 3 replayed that all
  // match, it stops at 3, the lists count as different, and the message says "from action 4 on".
  std::size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  const bool sameActions = same == a.size() && same == b.size();
  // A digest of 0 means the record carries none; the report is then left out of the verdict.
  const bool sameReport =
      recorded.reportDigest == 0 || recorded.reportDigest == replayed.reportDigest;
  result.identical = sameActions && sameReport && recorded.frames == replayed.frames;
  if (result.identical) {
    result.replayVerdict = fmt::format(
        "replay of {}: identical to the recorded drive ({} control actions, {} frames{})", path,
        a.size(), replayed.frames,
        recorded.reportDigest ? ", the same report" : "; the record carries no report to compare");
    return;
  }
  // One cause is named, in the order actions, frame count, report, so "the report differs" means
  // the first two agreed.
  std::string where;
  if (!sameActions) {
    // The shorter list may have ended, so the frame comes from whichever list still has an action
    // at this index. One of them must, or the lists would be equal.
    const std::uint32_t frame = same < a.size() ? a[same].frame : b[same].frame;
    where = fmt::format("the control actions differ from action {} on (frame {})", same + 1, frame);
  } else if (recorded.frames != replayed.frames) {
    where = fmt::format("it ended after {} frames instead of {}", replayed.frames, recorded.frames);
  } else {
    where = "the report differs";
  }
  result.replayVerdict =
      fmt::format("replay of {}: DIFFERS from the recorded drive: {}", path, where);
}

}  // namespace

DriveSetup::Choice HeadlessDrive::Options::Choice() const {
  return {line, train, startStation, aiTrains};
}

// Usage errors, a run that did not complete and a replay that differs have exit codes of their
// own. A drive that ended on penalties or on the time limit still returns 0, as the run itself
// worked.
int HeadlessDrive::Main(const std::vector<std::string>& arguments) {
  DriveCommandLine::Values values;
  std::string error;
  const std::string usage = DriveCommandLine::Usage(DriveCommandLine::Program::Headless);
  if (!DriveCommandLine::Parse(arguments, values, error)) {
    fmt::print(stderr, "kovrail: {}\n{}", error, usage);
    return DriveCommandLine::kBadCommandLine;
  }
  if (values.help) {
    fmt::print("{}", usage);
    return 0;
  }
  const Result result = Run(values.drive);
  if (!result.ran) {
    fmt::print(stderr, "kovrail: {}\n", result.error);
    return DriveCommandLine::kCannotStart;
  }
  // A record that could not be written is a warning and leaves the exit code alone.
  if (!result.recordWarning.empty()) fmt::print(stderr, "kovrail: {}\n", result.recordWarning);
  if (result.replayed) {
    fmt::print(stderr, "kovrail: {}\n", result.replayVerdict);
    if (!result.identical) return DriveCommandLine::kReplayDiffers;
  }
  return 0;
}

// Takes what shapes the drive from the record and leaves the rest, such as the content folder and
// the other output paths, as given. Without a recorded limit the replay gets 60 s of slack: a
// drive of 300 s may run for 360.
HeadlessDrive::Options HeadlessDrive::ReplayOptions(const DriveRecord& record,
                                                    const Options& given) {
  Options options = given;
  options.line = record.line;
  options.train = record.train;
  options.startStation = record.startStation;
  options.aiTrains = record.aiTrains;
  options.seed = record.seed;
  // A rate of 0 marks a drive recorded on the real clock; the given rate then serves as
  // ReplayClock's second argument.
  options.fps = record.fps > 0.0f ? record.fps : given.fps;
  options.autopilot = record.autopilot;
  // A drive in the window had no time limit: it ended with its end or fail window.
  options.maxTime = record.maxTime > 0.0 ? record.maxTime : record.simTime + 60.0;
  // The recorded actions are played back instead of the script, which would otherwise act a second
  // time. A replay writes no record of its own.
  options.scriptPath.clear();
  options.recordPath.clear();
  return options;
}

// Each early return leaves `ran` false, which Main reports together with `error`; `ran` becomes
// true in the last step.
HeadlessDrive::Result HeadlessDrive::Run(const Options& given) {
  Result result;
  const auto wallStart = std::chrono::steady_clock::now();

  DriveRecord replay;
  const bool replaying = !given.replayPath.empty();
  if (replaying && !DriveRecord::Read(given.replayPath, replay, result.error)) return result;
  const Options options = replaying ? ReplayOptions(replay, given) : given;

  DriveScript script;
  if (!options.scriptPath.empty() &&
      !PlayerDriver::ReadScript(options.scriptPath, script, result.error))
    return result;
  if (!CanWriteFile(options.reportPath, "report", result.error) ||
      !CanWriteFile(options.recordPath, "record", result.error) ||
      !CanWriteFile(options.tapePath, "tape", result.error))
    return result;
  // The ending is tested now rather than at the export after the drive. Case counts, so tape.PNG
  // is refused, and so is "-", which CanWriteFile lets through.
  if (!options.tapePath.empty() && !options.tapePath.ends_with(".png") &&
      !options.tapePath.ends_with(".csv")) {
    result.error = "the tape " + options.tapePath + " must end in .png or .csv";
    return result;
  }

  // Declared before the stores and the world, so it is destroyed after them and the folder
  // outlives what uses it.
  TemporaryFolder temporary;
  const fs::path dataDir = options.dataDir.empty() ? temporary.path : fs::path(options.dataDir);
  if (dataDir.empty()) {
    result.error = "cannot create a temporary preference folder";
    return result;
  }
  const std::unique_ptr<LineScene::Stores> stores = DriveSetup::OpenStores(dataDir, result.error);
  if (!stores) return result;

  DriveSetup::Seed(options.seed);
  // The computer trains' route queries run where they are asked, so that a seed gives the
  // same drive whatever the worker threads' timing.
  struct InlineTasks {
    // Tied to a local object so that inline mode is switched off again on each way out of Run, the
    // early returns included.
    InlineTasks() { engine::TaskPool::Shared().SetInline(true); }
    ~InlineTasks() { engine::TaskPool::Shared().SetInline(false); }
  } inlineTasks;
  DriveReport report;
  DriveTrace trace;
  if (!options.tracePath.empty() && !trace.Open(options.tracePath)) {
    result.error = "cannot write trace " + options.tracePath;
    return result;
  }

  // Declared outside the block because the report is written after the world in it has been
  // destroyed.
  std::string summary;
  {
    engine::World world;
    // A drive recorded on the real clock is replayed with the length of each of its frames.
    ReplayClock* replayClock = nullptr;
    std::unique_ptr<engine::Clock> clock;
    if (replaying && replay.fps <= 0.0f) {
      auto recorded = std::make_unique<ReplayClock>(replay.frameSeconds, 1.0f / options.fps);
      // The frame loop takes over the clock, so a plain pointer is kept for the BeginDrive call
      // after loading. `mixdown` below is kept in the same way once the audio system owns the
      // device.
      replayClock = recorded.get();
      clock = std::move(recorded);
    } else {
      clock = std::make_unique<engine::FixedClock>(1.0f / options.fps);
    }
    engine::FrameLoop loop(world, std::move(clock));
    // Nothing is shown: culling every renderer for cameras nobody looks through would cost
    // half of the run.
    world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
    engine::MixdownAudioDevice* mixdown = nullptr;
    if (!options.wavePath.empty()) {
      std::unique_ptr<engine::MixdownAudioDevice> device =
          engine::MixdownAudioDevice::Create(options.wavePath, result.error);
      if (!device) return result;
      mixdown = device.get();
      world.GetService<engine::AudioSystem>().SetDevice(std::move(device));
    }
    DriveSetup::Drive drive;
    // The order matters: Check fills `drive`, which the content hash and Load use. The chain stops
    // at the first failure, so `error` describes that one.
    if (!DriveSetup::UseContent(world, options.contentDir, result.error) ||
        !DriveSetup::Check(world, options.Choice(), drive, result.error) ||
        ContentRefused(world, result.error))
      return result;
    // On other data the same actions would lead to another drive, so a replay is refused before
    // anything is loaded.
    if (replaying && DriveSetup::ContentHash(world, drive) != replay.contentHash) {
      result.error = fmt::format(
          "{} was recorded on other content: the line or train data of {} differ from this "
          "game's, so it cannot be replayed",
          given.replayPath, drive.scenePath);
      return result;
    }
    auto& recorder = world.GetService<DriveRecorder>();
    DriveRecorder::Settings recording;
    recording.keep = !replaying;
    // Uses the record's own rate and time limit, not the values ReplayOptions put in place of a 0,
    // so the new record describes the drive as the old one did.
    recording.fps = replaying ? replay.fps : options.fps;
    recording.autopilot = options.autopilot;
    recording.maxTime = replaying ? replay.maxTime : options.maxTime;
    recording.folder = DriveRecorder::FolderIn(dataDir);
    recording.path = options.recordPath;
    recording.writeOnEnd = false;  // after the report, below
    recorder.Configure(recording);

    // As in the window: a restart or return during the run goes through the loading screen.
    LoadingScreen::CreateIn(world);
    report.Begin();
    // Set right before Load, so that random numbers drawn since the seeding cannot shift the
    // replay.
    if (replaying) engine::Random::SetState(replay.randomAtStart);
    PlayerTrain* player = DriveSetup::Load(world, drive, result.error);
    if (!player || ContentRefused(world, result.error)) return result;
    if (replayClock) replayClock->BeginDrive();
    GameManager* manager = GameManager::Instance;
    Autopilot* autopilot = PlayerDriver::Attach(world, *player, options.autopilot, script,
                                                replaying ? &replay.events : nullptr);
    report.Attach(*player);
    if (!options.tracePath.empty()) trace.Attach(world, *player, options.traceEvery);

    // Progress lines follow the wall clock and go to stderr, apart from a report printed to
    // standard output.
    auto nextProgress = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The limit is in simulated, unscaled seconds, so a paused game still reaches it. The margin
    // treats 9.9999999995 s as 10 and saves an extra frame caused by rounding.
    while (world.GetTime().unscaledTime < options.maxTime - 1e-9) {
      loop.RunFrame();
      report.Frame();
      trace.Frame();
      if (options.afterFrame) options.afterFrame(world.GetTime().frameCount);
      // Computer trains are made from their templates during the first steps.
      if (ContentRefused(world, result.error)) return result;
      // The drive ends when the game has also paused itself, not at the moment the route is done.
      // Finishing takes precedence over failing when the penalties have reached their limit too.
      result.finished = manager->RouteFinished && manager->GamePaused;
      result.failed = !result.finished && PenaltySystem::Count() >= PenaltySystem::PenaltiesLimit &&
                      manager->GamePaused;
      if (result.finished || result.failed) break;
      if (!options.quiet && std::chrono::steady_clock::now() >= nextProgress) {
        nextProgress += std::chrono::seconds(3);
        fmt::print(stderr, "kovrail: {:7.0f} s simulated, {:5.1f} km/h, station {}, {} penalties\n",
                   world.GetTime().unscaledTime, player->Speed, player->StationId(),
                   PenaltySystem::Count());
      }
    }
    report.End(world);
    trace.Close();
    // The mix must be closed before its meter is read, and a failed close ends the run with an
    // error.
    if (mixdown) {
      if (!mixdown->Close()) {
        result.error = "cannot write the sound mix to " + options.wavePath;
        return result;
      }
      result.mix = mixdown->GetMeter();
    }
    if (autopilot) result.servedStations = autopilot->ServedStations();

    result.simTime = world.GetTime().unscaledTime;
    result.frames = world.GetTime().frameCount;
    result.wallTime =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The train count is tested for empty because size() - 1 on an unsigned 0 would wrap to a huge
    // number; 4 trains give 3.
    Json extra = {
        {"line", options.line},
        {"scene", drive.scenePath},
        {"train", ToString(drive.train)},
        {"seed", options.seed},
        {"startStation", drive.startStation},
        {"aiTrains", manager->Trains.empty() ? 0 : manager->Trains.size() - 1},
        {"endReason", result.finished ? "finished"
                      : result.failed ? "failed"
                                      : "maxTime"},
    };
    if (autopilot) extra["stationsServed"] = result.servedStations;
    summary = report.ToJson(result.finished, result.failed, result.simTime, result.wallTime,
                            result.frames, extra.dump());

    if (recorder.Recording())
      recorder.Finish(result.finished ? DriveRecord::End::Finished
                      : result.failed ? DriveRecord::End::Failed
                                      : DriveRecord::End::Running);
    // The digest needs the finished summary, so it is set here, ahead of both the comparison and
    // the writing of the record. That is why writeOnEnd is off.
    recorder.Record().reportDigest = DriveRecord::ReportDigest(summary);
    if (!options.tapePath.empty() &&
        !TapeChart::Export(world.GetService<DriveTape>(), options.tapePath, result.error))
      return result;
    if (replaying) {
      result.replayed = true;
      CompareReplay(replay, recorder.Record(), given.replayPath, result);
    } else {
      recorder.WriteInBackground();
      // Waits for the background writes while the world that owns the recorder still exists.
      for (const std::string& failure : recorder.WaitForWrites()) result.recordWarning += failure;
    }
  }
  // The static pointer must not outlive the world destroyed just above.
  GameManager::Instance = nullptr;
  engine::Log::Flush();

  result.report = summary;
  // A report that cannot be written leaves `ran` false, although the drive itself is over and
  // `report` holds its text.
  if (!options.reportPath.empty() && !WriteText(options.reportPath, summary)) {
    result.error = "cannot write report " + options.reportPath;
    return result;
  }
  result.ran = true;
  return result;
}

}  // namespace Kovrail
