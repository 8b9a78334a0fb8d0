#include "app/kovrail/DesktopGame.h"

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/Clock.h"
#include "engine/app/DesktopPlatform.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputFeeder.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualityConfigFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RendererProfile.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/DebugOverlay.h"
#include "game/drive/Autopilot.h"
#include "game/drive/DriveScript.h"
#include "game/drive/DriveScriptPlayer.h"
#include "game/drive/GameManager.h"
#include "game/drive/MapData.h"
#include "game/drive/TrainSettings.h"
#include "game/frontend/Debugger.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/rules/EconomyManager.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kOverlayTextSize = 14;
constexpr float kOverlayLineHeight = 18.0f;  // pixels per label line
constexpr const char* kBindingsPath = "input/Bindings.json";
constexpr const char* kNoWindowHint =
    "To drive without a window: kovrail --headless --autopilot --report -";

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(out) && out >= 0.0;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  char* end = nullptr;
  const long w = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0' || w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

std::string DesktopGame::Usage() {
  return "usage: kovrail [options]            the game in a window\n"
         "  --line N             line id (scene LineN), else scene index, or scene name (default "
         "1)\n"
         "  --train 81-717|m110  the player's train (default 81-717)\n"
         "  --start STATION_ID   start station (default: the line's first terminal)\n"
         "  --seed N             random seed (default: a new one every run)\n"
         "  --ai-trains N        computer trains, instead of the line's count\n"
         "  --autopilot          let the autopilot drive\n"
         "  --script FILE        play a JSON list of steps ({\"wait\": ..., \"do\": ...})\n"
         "  --screenshot-at SECONDS:FILE  write the frame shown at that game time to a PNG "
         "(repeatable)\n"
         "  --quit-after SECONDS quit at that game time\n"
         "  --draw-only-screenshots  for scripted captures: run on a fixed clock of 60 frames "
         "per\n"
         "                       game second as fast as the computer can and draw only the "
         "frames\n"
         "                       the screenshots show\n"
         "  --size WIDTHxHEIGHT  window size (not remembered)\n"
         "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles)\n"
         "  --controls slider-left|slider-right|buttons  the on-screen controls (kept)\n"
         "  --quality N          graphics quality level, 0 (lowest) to 4 (not remembered)\n"
         "  --data-dir DIR       keep preferences there (default: the player's data folder)\n"
         "  --content DIR        the content folder (default: found next to the program)\n"
         "  --quiet              fewer messages on the console\n"
         "In the game: F3 shows the development overlay.\n"
         "\n" +
         HeadlessDrive::Usage();
}

bool DesktopGame::WantsHeadless(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--headless") return true;
  return false;
}

bool DesktopGame::ParseArguments(const std::vector<std::string>& arguments, Options& options,
                                 bool& help, std::string& error) {
  std::vector<std::string> driveArguments;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (name == "--screenshot-at") {
      if (!value(text)) return false;
      const std::size_t colon = text.find(':');
      Screenshot shot;
      if (colon == std::string::npos || !ParseSeconds(text.substr(0, colon), shot.at) ||
          colon + 1 >= text.size()) {
        error = "bad value for --screenshot-at (SECONDS:FILE): " + text;
        return false;
      }
      shot.file = text.substr(colon + 1);
      options.screenshots.push_back(shot);
    } else if (name == "--quit-after") {
      double seconds = 0.0;
      if (!value(text)) return false;
      if (!ParseSeconds(text, seconds)) {
        error = "bad value for --quit-after: " + text;
        return false;
      }
      options.quitAfter = seconds;
    } else if (name == "--size") {
      if (!value(text)) return false;
      if (!ParseSize(text, options.window.width, options.window.height)) {
        error = "bad value for --size (WIDTHxHEIGHT): " + text;
        return false;
      }
      options.window.settingsFile.clear();
    } else if (name == "--draw-only-screenshots") {
      options.drawOnlyScreenshots = true;
    } else if (name == "--fullscreen") {
      options.window.fullscreen = true;
    } else if (name == "--controls") {
      if (!value(text)) return false;
      if (text == "slider-left")
        options.controls = Interface::ControllerType::SliderLeft;
      else if (text == "slider-right")
        options.controls = Interface::ControllerType::SliderRight;
      else if (text == "buttons")
        options.controls = Interface::ControllerType::Buttons;
      else {
        error = "bad value for --controls (slider-left, slider-right or buttons): " + text;
        return false;
      }
    } else if (name == "--quality") {
      if (!value(text)) return false;
      char* end = nullptr;
      const long level = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || level < 0 ||
          level >= engine::QualitySettings::GetLevelCount()) {
        error = fmt::format("bad value for --quality (0 to {}): {}",
                            engine::QualitySettings::GetLevelCount() - 1, text);
        return false;
      }
      options.quality = static_cast<int>(level);
    } else if (name == "--headless" || name == "--report" || name == "--trace" ||
               name == "--trace-every" || name == "--max-time" || name == "--fps") {
      error = name + " works only with --headless";
      return false;
    } else {
      if (name == "--seed") options.seeded = true;
      driveArguments.push_back(name);
      // The runner's options with a value take the next argument as it stands.
      if (name.rfind("--", 0) == 0 && name != "--autopilot" && name != "--quiet" &&
          name != "--help" && i + 1 < arguments.size())
        driveArguments.push_back(arguments[++i]);
    }
  }
  bool headless = false;
  return HeadlessDrive::ParseArguments(driveArguments, headless, options.drive, help, error);
}

int DesktopGame::Main(const std::vector<std::string>& arguments) {
  Options options;
  options.window.settingsFile = engine::Window::DefaultSettingsFile();
  bool help = false;
  std::string error;
  if (!ParseArguments(arguments, options, help, error)) {
    fmt::print(stderr, "kovrail: {}\n{}", error, Usage());
    return 2;
  }
  if (help) {
    fmt::print("{}", Usage());
    return 0;
  }
  if (!options.drive.dataDir.empty() && !options.window.settingsFile.empty())
    options.window.settingsFile = fs::path(options.drive.dataDir) / "window.json";
  DesktopGame game(std::move(options));
  return game.Run();
}

DesktopGame::DesktopGame(Options options) : m_options(std::move(options)) {
  m_shotTaken.assign(m_options.screenshots.size(), false);
}

DesktopGame::~DesktopGame() {
  m_windowEvents.Remove();
  m_lateFrame.Remove();
  m_feeder.reset();
  if (m_world) engine::TweenManager::Instance().KillAll();
  // The GL backend leaves the world before the context goes, and the world before the stores.
  m_platform.reset();
  m_loop.reset();
  m_world.reset();
  GameManager::Instance = nullptr;
  m_stores.reset();
}

int DesktopGame::Run() {
  std::string error;
  if (!Start(error)) {
    fmt::print(stderr, "kovrail: {}\n", error);
    return 1;
  }
  while (Step()) {
  }
  int code = 0;
  for (std::size_t i = 0; i < m_options.screenshots.size(); ++i) {
    if (m_shotTaken[i]) continue;
    fmt::print(stderr, "kovrail: no screenshot {} was written (game time {} s not reached)\n",
               m_options.screenshots[i].file, m_options.screenshots[i].at);
    code = 1;
  }
  if (m_options.screenshots.size() != m_written.size()) code = 1;
  return code;
}

bool DesktopGame::Start(std::string& error) {
  if (m_started) return true;
  const fs::path dataDir =
      m_options.drive.dataDir.empty() ? engine::DataDirectory() : fs::path(m_options.drive.dataDir);
  if (!dataDir.empty()) {
    std::error_code ignored;
    fs::create_directories(dataDir, ignored);
  }
  m_stores = std::make_unique<LineScene::Stores>(dataDir);
  if (m_options.controls) Settings::SetSelectedControllerType(*m_options.controls);
  engine::Random::InitState(m_options.seeded
                                ? m_options.drive.seed
                                : static_cast<std::uint32_t>(
                                      std::chrono::steady_clock::now().time_since_epoch().count()));

  m_world = std::make_unique<engine::World>();
  engine::TweenManager::Instance().KillAll();
  std::unique_ptr<engine::Clock> clock;
  if (m_options.drawOnlyScreenshots)
    clock = std::make_unique<engine::FixedClock>(1.0f / m_options.drive.fps);
  else
    clock = std::make_unique<engine::RealClock>();
  m_loop = std::make_unique<engine::FrameLoop>(*m_world, std::move(clock));
  auto& assets = m_world->GetService<engine::AssetDatabase>();
  assets.SetContentRoot(m_options.drive.contentDir.empty()
                            ? engine::AssetDatabase::DefaultContentRoot()
                            : fs::path(m_options.drive.contentDir));

  if (!OpenWindow(error)) return false;
  ChooseQuality(dataDir);
  OpenAudio();
  OpenInput();
  if (!LoadLine(error)) return false;
  m_lateFrame = m_world->LateFrame().Subscribe([this] { DrawOverlay(); });
  m_started = true;
  return true;
}

bool DesktopGame::OpenWindow(std::string& error) {
  const char* environment = std::getenv("SDL_VIDEODRIVER");
  const bool named = !m_options.window.videoDriver.empty() || (environment && *environment);
  const std::string driver = engine::Window::ChooseVideoDriver(m_options.window.videoDriver);
  // Without a display SDL would fall back to drawing off-screen: a window nobody sees.
  if (driver == "offscreen" && !named) {
    error = fmt::format(
        "there is no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are not "
        "set).\n{}",
        kNoWindowHint);
    return false;
  }
  std::string reason;
  m_platform = engine::DesktopPlatform::Open(*m_loop, m_options.window, &reason);
  if (!m_platform) {
    error = fmt::format("cannot open the game window: {}\n{}", reason, kNoWindowHint);
    return false;
  }
  return true;
}

// The level from the command line for this run only; else the player's stored choice, on a
// first run the one that suits the renderer.
void DesktopGame::ChooseQuality(const fs::path& dataDir) {
  const std::string renderer = engine::GlRenderBackend::DriverRenderer();
  if (!m_options.drive.quiet) engine::Log::Info(fmt::format("Drawing with {}", renderer));
  if (m_options.quality) {
    engine::QualitySettings::SetQualityLevel(*m_options.quality);
    return;
  }
  if (dataDir.empty()) return;
  m_qualityConfig =
      std::make_unique<engine::QualityConfigFile>(engine::QualityConfigFile::In(dataDir));
  m_qualityConfig->Load(engine::RendererProfile::FirstStartLevel(renderer));
  m_qualityConfig->SaveChanges();
}

void DesktopGame::OpenAudio() {
  // A sound card plays in real time; a capture runs faster, and sounds that end a wait (the
  // announcer at a stop) would hold the drive for many game seconds. The silent output
  // keeps game time.
  if (m_options.drawOnlyScreenshots) {
    if (!m_options.drive.quiet) engine::Log::Info("Captures run without sound");
    return;
  }
  std::string reason;
  std::unique_ptr<engine::AudioDevice> device =
      m_options.openAudio ? m_options.openAudio(&reason) : engine::OpenAlAudioDevice::Open(&reason);
  auto& audio = m_world->GetService<engine::AudioSystem>();
  if (!device) {
    engine::Log::Warning(fmt::format("No sound output ({}): the game runs silent",
                                     reason.empty() ? "no device" : reason));
    return;
  }
  if (!m_options.drive.quiet)
    engine::Log::Info(fmt::format("Sound plays through {}", device->Name()));
  audio.SetDevice(std::move(device));
}

void DesktopGame::OpenInput() {
  auto& input = engine::InputSystem::Of(*m_world);
  m_feeder = std::make_unique<engine::SdlInputFeeder>(input.State());
  engine::Window& window = m_platform->GetWindow();
  m_feeder->SetWindowSize({window.GetWidth(), window.GetHeight()});
  m_windowEvents =
      window.EventReceived().Subscribe([this](const SDL_Event& event) { OnWindowEvent(event); });
  // The authored bindings, where there are any; the engine's defaults otherwise.
  std::string text;
  std::string reason;
  if (m_world->GetService<engine::AssetDatabase>().ReadFile(kBindingsPath, text, reason))
    input.LoadBindingsFromContent(kBindingsPath);
}

bool DesktopGame::LoadLine(std::string& error) {
  auto& assets = m_world->GetService<engine::AssetDatabase>();
  auto& scenes = m_world->GetService<engine::SceneManager>();
  const HeadlessDrive::Options& drive = m_options.drive;
  const std::string scenePath = LineScene::PathOf(scenes, drive.line);
  if (scenePath.empty()) {
    error = "no scene " + drive.line + " in the scene list";
    return false;
  }
  std::shared_ptr<MapData> map;
  if (const std::string mapPath = LineScene::MapDataPathOf(assets, scenePath); !mapPath.empty())
    map = assets.Load<MapData>(mapPath);
  if (map && drive.aiTrains) map->MapTrainsCount = *drive.aiTrains;
  TrainSettings::Train = drive.train;
  TrainSettings::StartStation =
      drive.startStation.value_or(map ? map->startStationId : std::uint16_t{0});

  DriveScript script;
  if (!drive.scriptPath.empty()) {
    std::ifstream in(drive.scriptPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string reason;
    if (!in || !DriveScript::Parse(text.str(), script, reason)) {
      error = drive.scriptPath + ": " + (in ? reason : "cannot be read");
      return false;
    }
  }

  // Collects the log from the start; F3 shows it.
  if (!m_world->FindObjectOfType<Debugger>(true))
    m_world->CreateGameObject("Debugger")->AddComponent<Debugger>();
  m_debugger = engine::Ref<Debugger>(m_world->FindObjectOfType<Debugger>(true));

  GameManager::Instance = nullptr;
  if (!scenes.LoadScene(scenePath)) {
    error = "cannot load scene " + scenePath;
    return false;
  }
  GameManager* manager = GameManager::Instance;
  auto* player = manager ? dynamic_cast<PlayerTrain*>(manager->PlayerTrain.Get()) : nullptr;
  if (!player) {
    error = manager ? "the scene " + scenePath + " spawned no player train"
                    : "the scene " + scenePath + " has no GameManager";
    return false;
  }
  if (drive.autopilot) player->GetGameObject().AddComponent<Autopilot>();
  if (!script.Steps.empty()) {
    auto* scriptPlayer =
        m_world->CreateGameObject("Drive script")->AddComponent<DriveScriptPlayer>();
    scriptPlayer->Script = script;
    scriptPlayer->Train = player;
  }
  if (!drive.quiet)
    engine::Log::Info(fmt::format("Driving {} on {} from station {}", ToString(drive.train),
                                  scenePath, TrainSettings::StartStation));
  return true;
}

void DesktopGame::OnWindowEvent(const SDL_Event& event) {
  engine::Window& window = m_platform->GetWindow();
  m_feeder->SetWindowSize({window.GetWidth(), window.GetHeight()});
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F3)
    m_overlayVisible = !m_overlayVisible;
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
      ClickOverlayButton(static_cast<float>(event.button.x), static_cast<float>(event.button.y)))
    return;  // the overlay's own button: not a click into the game
  m_feeder->Handle(event);
}

namespace {

// Where the overlay's parts lie, in screen pixels from the top left as the layout gives them.
struct OverlayPlacement {
  engine::Rect list;    // the message panel; empty while folded
  engine::Rect button;  // "Debug Trace"
};

OverlayPlacement Place(const Debugger::Layout& layout) {
  const float listHeight =
      layout.labels.empty() ? 0.0f
                            : static_cast<float>(layout.labels.size()) * kOverlayLineHeight + 4.0f;
  OverlayPlacement placement;
  placement.list = {{layout.x, layout.y}, {layout.width, listHeight}};
  placement.button = {{layout.x, layout.y + listHeight}, {layout.width, layout.buttonHeight}};
  return placement;
}

}  // namespace

bool DesktopGame::ClickOverlayButton(float windowX, float windowY) {
  Debugger* debugger = m_debugger.Get();
  if (!m_overlayVisible || !debugger) return false;
  engine::Window& window = m_platform->GetWindow();
  const int width = engine::Screen::GetWidth();
  const int height = engine::Screen::GetHeight();
  // Window coordinates differ from the drawable's pixels on high-density screens.
  const glm::vec2 point{windowX * static_cast<float>(width) / std::max(window.GetWidth(), 1),
                        windowY * static_cast<float>(height) / std::max(window.GetHeight(), 1)};
  if (!Place(debugger->GetLayout(width, height)).button.Contains(point)) return false;
  debugger->ToggleWindow();
  return true;
}

void DesktopGame::DrawOverlay() {
  if (!m_overlayVisible) return;
  auto& overlay = m_world->GetService<engine::DebugOverlay>();
  const int width = engine::Screen::GetWidth();
  const int height = engine::Screen::GetHeight();
  const float top = static_cast<float>(height);
  const auto& rate = engine::FrameRate::Shared();
  overlay.AddRect({{4.0f, top - 26.0f}, {190.0f, 22.0f}}, engine::Color(0, 0, 0, 0.6f));
  overlay.AddText({10.0f, top - 8.0f},
                  fmt::format("{:5.1f} fps {:6.2f} ms", rate.FramesPerSecond(),
                              rate.AverageFrameTime() * 1000.0f),
                  engine::Color(1.0f), kOverlayTextSize);

  Debugger* debugger = m_debugger.Get();
  if (!debugger) return;
  const Debugger::Layout layout = debugger->GetLayout(width, height);
  const OverlayPlacement placement = Place(layout);
  // The layout counts from the top, the overlay from the bottom.
  const auto flip = [top](const engine::Rect& rect) {
    return engine::Rect{{rect.min.x, top - rect.min.y - rect.size.y}, rect.size};
  };
  if (!layout.labels.empty()) {
    overlay.AddRect(flip(placement.list), engine::Color(0, 0, 0, 0.65f));
    float y = top - layout.y - 2.0f;
    for (const auto& label : layout.labels) {
      overlay.AddText({layout.x + 6.0f, y}, label.text, label.color, kOverlayTextSize);
      y -= kOverlayLineHeight;
    }
  }
  const engine::Rect button = flip(placement.button);
  overlay.AddRect(button, engine::Color(0.15f, 0.15f, 0.2f, 0.85f));
  const float textSize = std::clamp(layout.buttonHeight * 0.5f, 10.0f, 28.0f);
  overlay.AddText(
      {button.Center().x - textSize * 2.8f, button.Max().y - (layout.buttonHeight - textSize) / 2},
      "Debug Trace", engine::Color(1.0f), static_cast<int>(textSize));
}

double DesktopGame::GameTime() const { return m_world->GetTime().unscaledTime; }

void DesktopGame::TakeDueScreenshots() {
  for (std::size_t i = 0; i < m_options.screenshots.size(); ++i) {
    const Screenshot& shot = m_options.screenshots[i];
    if (m_shotTaken[i] || GameTime() + 1e-9 < shot.at) continue;
    m_shotTaken[i] = true;
    if (m_platform->SaveScreenshot(shot.file)) {
      m_written.push_back(shot.file);
      if (!m_options.drive.quiet)
        engine::Log::Info(fmt::format("Screenshot at {:.2f} s: {}", GameTime(), shot.file));
    }
  }
}

bool DesktopGame::ScreenshotDueBy(double gameTime) const {
  for (std::size_t i = 0; i < m_options.screenshots.size(); ++i)
    if (!m_shotTaken[i] && gameTime + 1e-9 >= m_options.screenshots[i].at) return true;
  return false;
}

bool DesktopGame::Step() {
  if (!m_started || !m_platform->PumpEvents()) return false;
  if (m_options.drawOnlyScreenshots) {
    const double frameEnd = GameTime() + 1.0 / m_options.drive.fps;
    m_platform->GetBackend().SetDrawing(ScreenshotDueBy(frameEnd));
  }
  m_loop->RunFrame();
  TakeDueScreenshots();
  return !(m_options.quitAfter && GameTime() + 1e-9 >= *m_options.quitAfter);
}

}  // namespace Kovrail
