/*
 * Plays a line without showing it, in simulated time on a fixed clock, and returns the outcome
 * with a JSON report. ParseArguments turns the command line into Options, and Run takes these
 * through the preferences, the scene load, the frame loop and the report. Much of the drive is set
 * up through process-wide state, such as TrainSettings, the random seed, the shared task pool and
 * GameManager::Instance, so two runs must not overlap in one process. That state is set before the
 * scene loads, and scoped objects or explicit resets take much of it back afterwards.
 */
#include "game/drive/HeadlessDrive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/Clock.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "game/core/TrainSettings.h"
#include "game/drive/Autopilot.h"
#include "game/drive/DriveReport.h"
#include "game/drive/DriveScriptPlayer.h"
#include "game/drive/DriveTrace.h"
#include "game/drive/GameManager.h"
#include "game/drive/LineScene.h"
#include "game/drive/MapData.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Accepts a number only if it reaches the last character and lies within both bounds: "12" passes,
// while "12a" stops at the "a" and fails. Empty text is refused first, because strtoll would read
// it as 0. On failure out may already have been overwritten, so callers must test the return
// value.
bool ParseInteger(const std::string& text, long long minimum, long long maximum, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno but never clears it, so a value left by an earlier call
  // would reject a good number.
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && out >= minimum && out <= maximum;
}

bool ParseReal(const std::string& text, double minimum, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan" and turns 1e999 into infinity; isfinite keeps all of these out.
  return *end == '\0' && std::isfinite(out) && out >= minimum;
}

std::string Lower(std::string text) {
  // The unsigned char matters: std::tolower is undefined for the negative values a plain char can
  // hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A fresh folder under the system's temporary folder, removed when the run ends.
struct TemporaryFolder {
  fs::path path;
  TemporaryFolder() {
    // mkdtemp replaces the X's in place, so it needs a mutable string. If it fails, path stays
    // empty, and Run tests for that.
    std::string pattern = (fs::temp_directory_path() / "kovrail-headless-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TemporaryFolder() {
    // The error_code overload lets a failed removal pass quietly instead of throwing out of a
    // destructor.
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

bool WriteText(const std::string& path, const std::string& text) {
  if (path == "-") {
    fmt::print("{}\n", text);
    std::fflush(stdout);
    return true;
  }
  std::ofstream out(path, std::ios::trunc);
  out << text << '\n';
  // A failed open leaves the stream in a failed state, so this one test covers it too.
  return static_cast<bool>(out);
}

}  // namespace

// The defaults are written out by hand, so a change to one in Options, or a new branch in
// ParseArguments, needs its line here as well.
std::string HeadlessDrive::Usage() {
  return "usage: kovrail --headless [options]\n"
         "  --line N             line id (scene LineN), else scene index, or scene name (default "
         "1)\n"
         "  --train 81-717|m110  the player's train (default 81-717)\n"
         "  --start STATION_ID   start station (default: the line's first terminal)\n"
         "  --seed N             random seed (default 1)\n"
         "  --max-time SECONDS   simulated seconds at most (default 3600)\n"
         "  --ai-trains N        computer trains, instead of the line's count\n"
         "  --fps N              frames per second of the fixed clock (default 60)\n"
         "  --autopilot          let the autopilot drive\n"
         "  --script FILE        play a JSON list of steps ({\"wait\": ..., \"do\": ...})\n"
         "  --report FILE        write the JSON report there (- for stdout)\n"
         "  --trace FILE         write a CSV row every physics step\n"
         "  --trace-every N      ... or every N frames instead\n"
         "  --data-dir DIR       keep preferences there (default: a temporary store)\n"
         "  --content DIR        the content folder (default: found next to the program)\n"
         "  --quiet              no progress on stderr\n";
}

// Walks the arguments once and writes only the options it meets, so the caller's defaults stand
// for the rest and the last of a repeated option wins. The first bad argument ends the parse with
// false and a message, and the options before it have been applied by then.
bool HeadlessDrive::ParseArguments(const std::vector<std::string>& arguments, bool& headless,
                                   Options& options, bool& help, std::string& error) {
  headless = false;
  help = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    // Takes the next argument and moves i past it, so that in "--seed 7" the 7 is not read as an
    // option name. Whatever follows counts as the value: "--report --quiet" names a report file
    // "--quiet".
    const auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    long long integer = 0;
    double real = 0.0;
    const auto bad = [&] {
      error = fmt::format("bad value for {}: {}", name, text);
      return false;
    };
    if (name == "--headless") {
      headless = true;
    } else if (name == "--autopilot") {
      options.autopilot = true;
    } else if (name == "--quiet") {
      options.quiet = true;
    } else if (name == "--help" || name == "-h") {
      help = true;
    } else if (name == "--line") {
      if (!value(text)) return false;
      if (text.empty()) return bad();
      options.line = text;
    } else if (name == "--train") {
      if (!value(text)) return false;
      const std::string type = Lower(text);
      if (type == "81-717")
        options.train = TrainType::Type_81_71;
      else if (type == "m110")
        options.train = TrainType::Type_M110;
      else
        return bad();
    } else if (name == "--start") {
      if (!value(text)) return false;
      // The bounds match the 16-bit station id, so the cast below cannot lose anything.
      if (!ParseInteger(text, 1, 65535, integer)) return bad();
      options.startStation = static_cast<std::uint16_t>(integer);
    } else if (name == "--seed") {
      if (!value(text)) return false;
      if (!ParseInteger(text, 0, 4294967295LL, integer)) return bad();
      options.seed = static_cast<std::uint32_t>(integer);
    } else if (name == "--max-time") {
      if (!value(text)) return false;
      // ParseReal's minimum is inclusive, so 0 passes it and needs the second test.
      if (!ParseReal(text, 0.0, real) || real <= 0.0) return bad();
      options.maxTime = real;
    } else if (name == "--ai-trains") {
      if (!value(text)) return false;
      if (!ParseInteger(text, 0, 1000, integer)) return bad();
      options.aiTrains = static_cast<std::int32_t>(integer);
    } else if (name == "--fps") {
      if (!value(text)) return false;
      // These limits keep the frame step that Run derives, 1/fps, between 0.0001 and 1 second.
      if (!ParseReal(text, 1.0, real) || real > 10000.0) return bad();
      options.fps = static_cast<float>(real);
    } else if (name == "--trace-every") {
      if (!value(text)) return false;
      if (!ParseInteger(text, 0, 1000000, integer)) return bad();
      options.traceEvery = static_cast<int>(integer);
    } else if (name == "--script" || name == "--report" || name == "--trace" ||
               name == "--data-dir" || name == "--content") {
      if (!value(text)) return false;
      if (text.empty()) return bad();
      // The condition above lets in just these five names, so the last alternative can only be
      // "--content". A further path option has to be added in both places.
      std::string& target = name == "--script"     ? options.scriptPath
                            : name == "--report"   ? options.reportPath
                            : name == "--trace"    ? options.tracePath
                            : name == "--data-dir" ? options.dataDir
                                                   : options.contentDir;
      target = text;
    } else {
      error = "unknown option " + name;
      return false;
    }
  }
  return true;
}

HeadlessDrive::Result HeadlessDrive::Run(const Options& options) {
  Result result;
  const auto wallStart = std::chrono::steady_clock::now();

  // The script is read before any shared state is touched, so a bad one returns with nothing to
  // undo.
  DriveScript script;
  if (!options.scriptPath.empty()) {
    std::ifstream in(options.scriptPath);
    if (!in) {
      result.error = "cannot read script " + options.scriptPath;
      return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string reason;
    if (!DriveScript::Parse(text.str(), script, reason)) {
      result.error = options.scriptPath + ": " + reason;
      return result;
    }
  }

  // Declared before the stores so that it is destroyed after them: their destructor still saves,
  // and only then is the folder removed.
  TemporaryFolder temporary;
  const fs::path dataDir = options.dataDir.empty() ? temporary.path : fs::path(options.dataDir);
  if (dataDir.empty()) {
    result.error = "cannot create a temporary preference folder";
    return result;
  }
  std::error_code created;
  fs::create_directories(dataDir, created);
  LineScene::Stores stores(dataDir);

  // Seeded before the world exists, so that random draws made while the scene loads are covered
  // too.
  engine::Random::InitState(options.seed);
  // The computer trains' route queries run where they are asked, so that a seed gives the
  // same drive whatever the worker threads' timing.
  struct InlineTasks {
    // As a scoped object it also switches inline mode off on the early returns below. It sets
    // false rather than the earlier value, so the pool is taken to be out of inline mode when Run
    // is called.
    InlineTasks() { engine::TaskPool::Shared().SetInline(true); }
    ~InlineTasks() { engine::TaskPool::Shared().SetInline(false); }
  } inlineTasks;
  DriveReport report;
  DriveTrace trace;
  if (!options.tracePath.empty() && !trace.Open(options.tracePath)) {
    result.error = "cannot write trace " + options.tracePath;
    return result;
  }

  // Declared outside the block because the report text has to outlive the world.
  std::string summary;
  {
    engine::World world;
    // The tween manager outlives a single world, so tweens left by an earlier one are dropped
    // before this one starts.
    engine::TweenManager::Instance().KillAll();
    engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / options.fps));
    // Nothing is shown: culling every renderer for cameras nobody looks through would cost
    // half of the run.
    world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
    auto& assets = world.GetService<engine::AssetDatabase>();
    assets.SetContentRoot(options.contentDir.empty() ? engine::AssetDatabase::DefaultContentRoot()
                                                     : fs::path(options.contentDir));
    auto& scenes = world.GetService<engine::SceneManager>();

    const std::string scenePath = LineScene::PathOf(scenes, options.line);
    if (scenePath.empty()) {
      result.error = "no scene " + options.line + " in the scene list";
      return result;
    }

    // The game manager reads these while the scene wakes, so they are set beforehand on
    // the map data the scene will share from the asset cache.
    std::shared_ptr<MapData> map;
    if (const std::string mapPath = LineScene::MapDataPathOf(assets, scenePath); !mapPath.empty())
      map = assets.Load<MapData>(mapPath);
    // A given 0 still counts as set and replaces the line's own count.
    if (map && options.aiTrains) map->MapTrainsCount = *options.aiTrains;
    TrainSettings::Train = options.train;
    // The option wins, then the line's own start station; 0 is left when no map data was found.
    TrainSettings::StartStation =
        options.startStation.value_or(map ? map->startStationId : std::uint16_t{0});

    report.Begin();
    // Cleared so that a manager found after the load can only come from this scene.
    GameManager::Instance = nullptr;
    if (!scenes.LoadScene(scenePath)) {
      result.error = "cannot load scene " + scenePath;
      return result;
    }
    GameManager* manager = GameManager::Instance;
    // The cast gives null for a missing train as well as for one of another type, so the one test
    // below covers both.
    auto* player = manager ? dynamic_cast<PlayerTrain*>(manager->PlayerTrain.Get()) : nullptr;
    if (!player) {
      result.error = manager ? "the scene spawned no player train" : "the scene has no GameManager";
      return result;
    }

    Autopilot* autopilot =
        options.autopilot ? player->GetGameObject().AddComponent<Autopilot>() : nullptr;
    // An empty script adds no player object, just as if none had been given.
    if (!script.Steps.empty()) {
      auto* scriptPlayer =
          world.CreateGameObject("Drive script")->AddComponent<DriveScriptPlayer>();
      scriptPlayer->Script = script;
      scriptPlayer->Train = player;
    }
    report.Attach(*player);
    if (!options.tracePath.empty()) trace.Attach(world, *player, options.traceEvery);

    auto nextProgress = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Unscaled time still advances while the game is paused, so a paused drive ends too. The small
    // slack absorbs rounding in the summed frame steps: a time of 3599.9999999999 counts as 3600
    // instead of costing another frame.
    while (world.GetTime().unscaledTime < options.maxTime - 1e-9) {
      loop.RunFrame();
      report.Frame();
      trace.Frame();
      // Reaching the end of the route is not enough: frames go on until the game has paused as
      // well. Finishing takes precedence, so a route completed with the penalties at their limit
      // is not also reported as failed.
      result.finished = manager->RouteFinished && manager->GamePaused;
      result.failed = !result.finished && PenaltySystem::Count() >= PenaltySystem::PenaltiesLimit &&
                      manager->GamePaused;
      if (result.finished || result.failed) break;
      if (!options.quiet && std::chrono::steady_clock::now() >= nextProgress) {
        // Stepping from the planned moment and not from now keeps the messages on a three-second
        // grid of real time, even when a frame runs late.
        nextProgress += std::chrono::seconds(3);
        fmt::print(stderr, "kovrail: {:7.0f} s simulated, {:5.1f} km/h, station {}, {} penalties\n",
                   world.GetTime().unscaledTime, player->Speed, player->StationId(),
                   PenaltySystem::Count());
      }
    }
    // The report still reads the world here, so this must come before the block closes.
    report.End(world);
    trace.Close();
    if (autopilot) result.servedStations = autopilot->ServedStations();

    result.simTime = world.GetTime().unscaledTime;
    result.frames = world.GetTime().frameCount;
    result.wallTime =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // One is taken off the train count for the player's own: 6 in the list gives 5. The empty case
    // is tested first because the size is unsigned and 0 - 1 would wrap to a huge number.
    Json extra = {
        {"line", options.line},
        {"scene", scenePath},
        {"train", ToString(options.train)},
        {"seed", options.seed},
        {"startStation", TrainSettings::StartStation},
        {"aiTrains", manager->Trains.empty() ? 0 : manager->Trains.size() - 1},
        {"endReason", result.finished ? "finished"
                      : result.failed ? "failed"
                                      : "maxTime"},
    };
    if (autopilot) extra["stationsServed"] = result.servedStations;
    summary = report.ToJson(result.finished, result.failed, result.simTime, result.wallTime,
                            result.frames, extra.dump());
    // Ended while the world, and with it the objects the tweens act on, still exists.
    engine::TweenManager::Instance().KillAll();
  }
  // The manager went with its world, so the pointer would dangle.
  GameManager::Instance = nullptr;

  // Stored before the write, so the caller has the report even when the file fails; ran is then
  // not set.
  result.report = summary;
  if (!options.reportPath.empty() && !WriteText(options.reportPath, summary)) {
    result.error = "cannot write report " + options.reportPath;
    return result;
  }
  result.ran = true;
  return result;
}

}  // namespace Kovrail
