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
#include "engine/app/Clock.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/drive/Autopilot.h"
#include "game/drive/DriveSetup.h"
#include "game/drive/GameManager.h"
#include "game/frontend/LoadingScreen.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A fresh folder under the system's temporary folder, removed when the run ends.
struct TemporaryFolder {
  fs::path path;
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kovrail-headless-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// Whether the report can be written at `path` once the drive has run, asked before it runs
// (a drive can take minutes). An existing file is opened for appending and left as it is.
bool CanWriteReport(const std::string& path, std::string& error) {
  if (path.empty() || path == "-") return true;
  std::error_code failure;
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string reason;
  if (fs::is_directory(file, failure))
    reason = "it is a folder";
  else if (fs::exists(file, failure))
    reason = std::ofstream(file, std::ios::app) ? "" : "it is not writable";
  else if (!fs::is_directory(folder, failure))
    reason = "the folder " + folder.string() + " does not exist";
  else if (::access(folder.c_str(), W_OK | X_OK) != 0)
    reason = "the folder " + folder.string() + " is not writable";
  if (reason.empty()) return true;
  error = fmt::format("cannot write report {}: {}", path, reason);
  return false;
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

}  // namespace

DriveSetup::Choice HeadlessDrive::Options::Choice() const {
  return {line, train, startStation, aiTrains};
}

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
  return 0;
}

HeadlessDrive::Result HeadlessDrive::Run(const Options& options) {
  Result result;
  const auto wallStart = std::chrono::steady_clock::now();

  DriveScript script;
  if (!options.scriptPath.empty() &&
      !PlayerDriver::ReadScript(options.scriptPath, script, result.error))
    return result;
  if (!CanWriteReport(options.reportPath, result.error)) return result;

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
    InlineTasks() { engine::TaskPool::Shared().SetInline(true); }
    ~InlineTasks() { engine::TaskPool::Shared().SetInline(false); }
  } inlineTasks;
  DriveReport report;
  DriveTrace trace;
  if (!options.tracePath.empty() && !trace.Open(options.tracePath)) {
    result.error = "cannot write trace " + options.tracePath;
    return result;
  }

  std::string summary;
  {
    engine::World world;
    engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / options.fps));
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
    if (!DriveSetup::UseContent(world, options.contentDir, result.error) ||
        !DriveSetup::Check(world, options.Choice(), drive, result.error))
      return result;

    // As in the window: a restart or return during the run goes through the loading screen.
    LoadingScreen::CreateIn(world);
    report.Begin();
    PlayerTrain* player = DriveSetup::Load(world, drive, result.error);
    if (!player) return result;
    GameManager* manager = GameManager::Instance;
    Autopilot* autopilot = PlayerDriver::Attach(world, *player, options.autopilot, script);
    report.Attach(*player);
    if (!options.tracePath.empty()) trace.Attach(world, *player, options.traceEvery);

    auto nextProgress = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (world.GetTime().unscaledTime < options.maxTime - 1e-9) {
      loop.RunFrame();
      report.Frame();
      trace.Frame();
      if (options.afterFrame) options.afterFrame(world.GetTime().frameCount);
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
  }
  GameManager::Instance = nullptr;

  result.report = summary;
  if (!options.reportPath.empty() && !WriteText(options.reportPath, summary)) {
    result.error = "cannot write report " + options.reportPath;
    return result;
  }
  result.ran = true;
  return result;
}

}  // namespace Kovrail
