#include "app/kovrail/DesktopGame.h"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include <fmt/format.h>

#include "app/runner/DriveScriptPlayer.h"
#include "app/runner/PlayerDriver.h"
#include "engine/app/Clock.h"
#include "engine/app/DesktopPlatform.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputFeeder.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityConfigFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RendererProfile.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/DebugOverlay.h"
#include "game/core/ActiveDrive.h"
#include "game/drive/AutopilotComparison.h"
#include "game/drive/DriveRecorder.h"
#include "game/drive/GameManager.h"
#include "game/frontend/Debugger.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/Settings.h"
#include "game/frontend/StoreNotice.h"
#include "game/rules/EconomyManager.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/world/TrainCameraManager.h"

namespace Kovrail {

namespace {

namespace fs = std::filesystem;

constexpr int kOverlayTextSize = 14;
constexpr int kFastestReplay = 16;           // frames run per frame shown
constexpr float kOverlayLineHeight = 18.0f;  // pixels per label line
constexpr int kNoticeTextSize = 18;
constexpr float kNoticeLineHeight = 24.0f;
constexpr double kStoreNoticeSeconds = 30.0;  // game time the data folder's notices stay up

std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Lines of about `columns` characters, broken between words (a longer word keeps its line).
std::vector<std::string> WrapText(const std::string& text, std::size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view word(text.data() + start, end - start);
    if (!line.empty() && CharacterCount(line) + 1 + CharacterCount(word) > columns) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}
constexpr const char* kBindingsPath = "input/Bindings.json";
constexpr const char* kNoWindowHint =
    "To drive without a window: kovrail --headless --autopilot --report -";

// The autopilot's drive of a drive, for the end window's comparison: this program run
// headless in a process of its own, its tape read back as CSV (empty when it failed). A
// process and not a thread: the drive's class-level state (the penalty list, the random
// numbers, the game manager) is one per process. The arguments go to the program as they
// are, no shell reads them.
std::string RunAutopilotDrive(const DriveSetup::Drive& drive, std::uint32_t seed,
                              const std::string& content) {
  std::error_code failure;
  const fs::path program = fs::read_symlink("/proc/self/exe", failure);
  if (failure) return {};
  const fs::path tape =
      fs::temp_directory_path() / fmt::format("kovrail-autopilot-{}-{}.csv", ::getpid(), seed);
  std::vector<std::string> arguments = {program.string(), "--headless",
                                        "--autopilot",    "--quiet",
                                        "--line",         drive.scenePath,
                                        "--train",        DriveSetup::TrainName(drive.train),
                                        "--start",        std::to_string(drive.startStation),
                                        "--seed",         std::to_string(seed),
                                        "--tape",         tape.string()};
  if (drive.aiTrains) {
    arguments.push_back("--ai-trains");
    arguments.push_back(std::to_string(*drive.aiTrains));
  }
  if (!content.empty()) {
    arguments.push_back("--content");
    arguments.push_back(content);
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::string csv;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(tape);
    csv.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(tape, failure);
  return csv;
}

}  // namespace

bool DesktopGame::ParseArguments(const std::vector<std::string>& arguments, Options& options,
                                 bool& help, std::string& error) {
  DriveCommandLine::Values values;
  values.window = options.window;
  help = false;
  if (DriveCommandLine::WantsHeadless(arguments)) {
    error = "--headless runs without a window";
    return false;
  }
  if (!DriveCommandLine::Parse(arguments, values, error)) return false;
  help = values.help;
  options.drive = values.drive;
  options.seeded = values.seeded;
  options.screenshots = values.screenshots;
  options.mirrorViews = values.mirrorViews;
  options.quitAfter = values.quitAfter;
  options.drawOnlyScreenshots = values.drawOnlyScreenshots;
  options.window = values.window;
  if (values.sized) options.window.settingsFile.clear();
  options.controls = values.controls;
  options.quality = values.quality;
  const auto given = [&](const char* option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
  };
  options.menu = values.menu || (!given("--line") && !given("--train") && !given("--start"));
  return true;
}

int DesktopGame::Main(const std::vector<std::string>& arguments) {
  Options options;
  options.window.settingsFile = engine::Window::DefaultSettingsFile();
  bool help = false;
  std::string error;
  const std::string usage = DriveCommandLine::Usage(DriveCommandLine::Program::Desktop);
  if (!ParseArguments(arguments, options, help, error)) {
    fmt::print(stderr, "kovrail: {}\n{}", error, usage);
    return DriveCommandLine::kBadCommandLine;
  }
  if (help) {
    fmt::print("{}", usage);
    return 0;
  }
  if (!options.drive.dataDir.empty() && !options.window.settingsFile.empty())
    options.window.settingsFile = fs::path(options.drive.dataDir) / "window.json";
  // A replay chosen in the menu runs in a game of its own (its own clock, no recording), and
  // leaving it comes back to the menu the same way.
  const Options first = options;
  for (;;) {
    std::optional<std::string> restart;
    int code = 0;
    {
      DesktopGame game(options);
      code = game.Run();
      restart = game.RestartRequest();
    }
    if (!restart) return code;
    options = first;
    options.drive.scriptPath.clear();
    options.drive.autopilot = false;
    options.screenshots.clear();
    options.quitAfter.reset();
    options.drive.replayPath = *restart;
    options.menu = restart->empty();
  }
}

// Keeps one flag per requested screenshot at the same index. The count comes from m_options
// because the parameter has been moved from by then.
DesktopGame::DesktopGame(Options options) : m_options(std::move(options)) {
  m_shotTaken.assign(m_options.screenshots.size(), false);
}

DesktopGame::~DesktopGame() {
  m_windowEvents.Remove();
  m_lateFrame.Remove();
  m_feeder.reset();
  // The GL backend leaves the world before the context goes, and the world before the stores.
  m_platform.reset();
  m_loop.reset();
  m_world.reset();
  GameManager::Instance = nullptr;
  // However the run ends (the menu's quit button, the window closed), what the player set
  // and earned is written before the stores close.
  if (m_stores) {
    Settings::Save();
    EconomyManager::Save();
  }
  m_stores.reset();
}

int DesktopGame::Run() {
  std::string error;
  if (!Start(error)) {
    fmt::print(stderr, "kovrail: {}\n", error);
    return DriveCommandLine::kCannotStart;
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
  if (!m_options.drive.replayPath.empty() && !OpenReplay(error)) return false;
  if (!OpenWorld(error) || !CheckDrive(error) || !OpenDevices(error) || !LoadLine(error))
    return false;
  FinishStart();
  return true;
}

bool DesktopGame::StartAtScene(int buildIndex, std::string& error) {
  if (m_started) return true;
  if (!OpenWorld(error) || !OpenDevices(error)) return false;
  if (!m_world->GetService<engine::SceneManager>().LoadScene(buildIndex)) {
    error = fmt::format("cannot load the scene of build index {}", buildIndex);
    return false;
  }
  FinishStart();
  return true;
}

void DesktopGame::FinishStart() {
  m_lateFrame = m_world->LateFrame().Subscribe([this] {
    DrawOverlay();
    DrawReplayStatus();
  });
  m_started = true;
}

bool DesktopGame::OpenWorld(std::string& error) {
  const fs::path dataDir =
      m_options.drive.dataDir.empty() ? engine::DataDirectory() : fs::path(m_options.drive.dataDir);
  m_stores = DriveSetup::OpenStores(dataDir, error);
  if (!m_stores) return false;
  if (m_options.controls) {
    Settings::SetSelectedControllerType(*m_options.controls);
    Settings::Save();  // kept: the menu reloads the settings from the store
  }
  DriveSetup::Seed(m_options.seeded ? std::optional(m_options.drive.seed) : std::nullopt);

  m_world = std::make_unique<engine::World>();
  std::unique_ptr<engine::Clock> clock;
  if (m_replay && m_replay->fps <= 0.0f) {
    auto recorded = std::make_unique<ReplayClock>(m_replay->frameSeconds, 1.0f / 60.0f);
    m_replayClock = recorded.get();
    clock = std::move(recorded);
  } else if (m_options.drawOnlyScreenshots || m_replay) {
    clock = std::make_unique<engine::FixedClock>(1.0f / m_options.drive.fps);
  } else {
    clock = std::make_unique<engine::RealClock>();
  }
  m_loop = std::make_unique<engine::FrameLoop>(*m_world, std::move(clock));
  ConfigureRecorder();
  const std::string content = m_options.drive.contentDir;
  m_world->GetService<AutopilotComparison>().SetRunner(
      [content](const DriveSetup::Drive& drive, std::uint32_t seed) {
        return std::async(std::launch::async, RunAutopilotDrive, drive, seed, content);
      });
  return DriveSetup::UseContent(*m_world, m_options.drive.contentDir, error);
}

void DesktopGame::ConfigureRecorder() {
  DriveRecorder::Settings recording;
  recording.keep = !m_replay;
  recording.fps = m_replay                        ? m_replay->fps
                  : m_options.drawOnlyScreenshots ? m_options.drive.fps
                                                  : 0.0f;
  // From the menu the autopilot comes with the menu's script, which the record keeps.
  recording.autopilot = m_options.drive.autopilot && !m_options.menu;
  const fs::path dataDir =
      m_options.drive.dataDir.empty() ? engine::DataDirectory() : fs::path(m_options.drive.dataDir);
  recording.folder = DriveRecorder::FolderIn(dataDir);
  recording.path = m_options.drive.recordPath;
  m_world->GetService<DriveRecorder>().Configure(recording);
}

bool DesktopGame::OpenReplay(std::string& error) {
  m_replay = std::make_unique<DriveRecord>();
  if (!DriveRecord::Read(m_options.drive.replayPath, *m_replay, error)) return false;
  m_options.drive = HeadlessDrive::ReplayOptions(*m_replay, m_options.drive);
  m_options.seeded = true;
  m_options.menu = false;
  m_script = DriveScript{};
  return true;
}

bool DesktopGame::OpenDevices(std::string& error) {
  if (!OpenWindow(error)) return false;
  ChooseQuality(m_options.drive.dataDir.empty() ? engine::DataDirectory()
                                                : fs::path(m_options.drive.dataDir));
  OpenAudio();
  OpenInput();
  return true;
}

bool DesktopGame::OpenWindow(std::string& error) {
  const char* environment = std::getenv("SDL_VIDEODRIVER");
  // A driver counts as named when the options or a non-empty SDL_VIDEODRIVER give one. Off-screen
  // drawing is then a choice and is let through.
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
  // An opener from the options takes the place of OpenAL. Having no device is only a warning: the
  // function returns without calling SetDevice and the start continues.
  std::unique_ptr<engine::AudioDevice> device =
      m_options.openAudio ? m_options.openAudio(&reason) : engine::OpenAlAudioDevice::Open(&reason);
  auto& audio = m_world->GetService<engine::AudioSystem>();
  if (!device) {
    engine::Log::Warning(fmt::format("No sound output ({}): the game runs silent",
                                     reason.empty() ? "no device" : reason));
    return;
  }
  // The name is logged before the device is moved into the audio system, since the pointer is
  // empty afterwards.
  if (!m_options.drive.quiet)
    engine::Log::Info(fmt::format("Sound plays through {}", device->Name()));
  audio.SetDevice(std::move(device));
}

void DesktopGame::OpenInput() {
  auto& input = m_world->GetService<engine::InputSystem>();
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

bool DesktopGame::CheckDrive(std::string& error) {
  const HeadlessDrive::Options& drive = m_options.drive;
  if (!drive.scriptPath.empty() && !PlayerDriver::ReadScript(drive.scriptPath, m_script, error))
    return false;
  // The menu checks the drive the player picks there.
  if (m_options.menu) return true;
  if (!DriveSetup::Check(*m_world, drive.Choice(), m_drive, error)) return false;
  if (m_replay && DriveSetup::ContentHash(*m_world, m_drive) != m_replay->contentHash) {
    error = fmt::format(
        "{} was recorded on other content: the line or train data of {} differ from this "
        "game's, so it cannot be replayed",
        m_options.drive.replayPath, m_drive.scenePath);
    return false;
  }
  return true;
}

bool DesktopGame::LoadLine(std::string& error) {
  // Collects the log from the start; F3 shows it.
  if (!m_world->FindObjectOfType<Debugger>(true))
    m_world->CreateGameObject("Debugger")->AddComponent<Debugger>();
  m_debugger = engine::Ref<Debugger>(m_world->FindObjectOfType<Debugger>(true));
  // Covers every later scene change (restart, return); it outlives the scene loads.
  LoadingScreen::CreateIn(*m_world);
  if (m_options.menu) return LoadMenu(error);

  if (m_replay) engine::Random::SetState(m_replay->randomAtStart);
  PlayerTrain* player = DriveSetup::Load(*m_world, m_drive, error);
  if (!player) return false;
  if (m_replayClock) m_replayClock->BeginDrive();
  PlayerDriver::Attach(*m_world, *player, m_options.drive.autopilot, m_script,
                       m_replay ? &m_replay->events : nullptr);
  if (!m_options.drive.quiet)
    engine::Log::Info(fmt::format("Driving {} on {} from station {}", ToString(m_drive.train),
                                  m_drive.scenePath, m_drive.startStation));
  return true;
}

bool DesktopGame::LoadMenu(std::string& error) {
  GameManager::Instance = nullptr;
  m_world->GetService<Kovrail::ActiveDrive>().Clear();
  if (!m_world->GetService<engine::SceneManager>().LoadScene(0)) {
    error = "cannot load the main menu (scene 0 of the scene list)";
    return false;
  }
  // Scripts go on from the menu into the drives they start.
  const auto play = [this](const char* name, const DriveScript& steps) {
    engine::GameObject* holder = m_world->CreateGameObject(name);
    m_world->DontDestroyOnLoad(*holder);
    holder->AddComponent<DriveScriptPlayer>()->Script = steps;
  };
  if (!m_script.Steps.empty()) play("Menu script", m_script);
  if (m_options.drive.autopilot) {
    // The autopilot takes the first drive started from the menu, beside any script.
    DriveScript autopilot;
    autopilot.Steps.emplace_back();
    autopilot.Steps.back().action = DriveScript::ActionKind::Autopilot;
    autopilot.Steps.back().flag = true;
    play("Menu autopilot", autopilot);
  }
  return true;
}

void DesktopGame::OnWindowEvent(const SDL_Event& event) {
  engine::Window& window = m_platform->GetWindow();
  m_feeder->SetWindowSize({window.GetWidth(), window.GetHeight()});
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F3)
    m_overlayVisible = !m_overlayVisible;
  if (m_replay && HandleReplayKey(event)) return;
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

// The button lies directly under the list. Three labels make a list of 3 * 18 + 4 = 58 pixels and
// put the button at layout.y + 58; with no labels the height is 0 and the button moves up to
// layout.y. Drawing and click test both use this, so what is seen and what reacts stay the same.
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

// Returns true only when the button was hit and the debugger toggled. With the overlay hidden or
// the debugger gone the click belongs to the game.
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

void DesktopGame::DrawStoreNotices() {
  if (!m_stores || m_stores->data.Notices().empty() || GameTime() > kStoreNoticeSeconds) return;
  auto& overlay = m_world->GetService<engine::DebugOverlay>();
  const float width = static_cast<float>(engine::Screen::GetWidth());
  const float top = static_cast<float>(engine::Screen::GetHeight());
  // Wide enough for Cyrillic in DejaVu Sans, whose letters are broader than Latin ones.
  const auto columns =
      static_cast<std::size_t>(std::max(20.0f, (width - 40.0f) / (kNoticeTextSize * 0.64f)));
  std::vector<std::string> lines;
  for (const auto& notice : m_stores->data.Notices())
    for (std::string& line : WrapText(StoreNotice::TextOf(notice), columns))
      lines.push_back(std::move(line));
  const float height = static_cast<float>(lines.size()) * kNoticeLineHeight + 16.0f;
  overlay.AddRect({{8.0f, top - 8.0f - height}, {width - 16.0f, height}},
                  engine::Color(0.45f, 0.05f, 0.05f, 0.9f));
  float y = top - 16.0f;
  for (const std::string& line : lines) {
    overlay.AddText({20.0f, y}, line, engine::Color(1.0f), kNoticeTextSize);
    y -= kNoticeLineHeight;
  }
}

void DesktopGame::DrawOverlay() {
  DrawStoreNotices();
  if (!m_overlayVisible) return;
  auto& overlay = m_world->GetService<engine::DebugOverlay>();
  const int width = engine::Screen::GetWidth();
  const int height = engine::Screen::GetHeight();
  const float top = static_cast<float>(height);
  const auto& rate = m_world->GetService<engine::FrameRate>();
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

bool DesktopGame::HandleReplayKey(const SDL_Event& event) {
  // The record drives the train: the driving keys do nothing during a replay.
  if (event.type == SDL_KEYUP) return event.key.keysym.sym != SDLK_F11;
  if (event.type != SDL_KEYDOWN) return false;
  switch (event.key.keysym.sym) {
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      m_replaySpeed = std::min(m_replaySpeed * 2, kFastestReplay);
      return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      m_replaySpeed = std::max(m_replaySpeed / 2, 1);
      return true;
    case SDLK_SPACE:
      m_replayPaused = !m_replayPaused;
      return true;
    case SDLK_PERIOD:
      m_replayPaused = true;
      m_replayStep = true;
      return true;
    case SDLK_c: {
      // The cameras stay free: watching from another one changes nothing in the drive.
      auto* manager = GameManager::Instance;
      HeadWagon* head =
          manager && manager->PlayerTrain ? manager->PlayerTrain->ActiveHeadWagon.Get() : nullptr;
      if (auto* cameras = head ? head->GetGameObject().GetComponent<TrainCameraManager>() : nullptr)
        cameras->ChangeCamera();
      return true;
    }
    default:
      return event.key.keysym.sym != SDLK_F11 && event.key.keysym.sym != SDLK_F3;
  }
}

void DesktopGame::DrawReplayStatus() {
  if (!m_replay) return;
  auto& overlay = m_world->GetService<engine::DebugOverlay>();
  const float top = static_cast<float>(engine::Screen::GetHeight());
  const float right = static_cast<float>(engine::Screen::GetWidth());
  const std::string text = fmt::format("REPLAY {}x{}   +/- speed  Space pause  . frame  C camera",
                                       m_replaySpeed, m_replayPaused ? " paused" : "");
  overlay.AddRect({{right - 560.0f, top - 30.0f}, {552.0f, 24.0f}}, engine::Color(0, 0, 0, 0.6f));
  overlay.AddText({right - 552.0f, top - 10.0f}, text, engine::Color(1.0f, 0.85f, 0.3f, 1.0f),
                  kOverlayTextSize);
}

// Screenshots, the quit time and the forecast in Step all read this one time, so they agree with
// each other. The world must exist.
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
    if (m_options.mirrorViews) SaveMirrorViews(shot.file);
  }
}

void DesktopGame::SaveMirrorViews(const std::string& screenshot) {
  const std::filesystem::path file(screenshot);
  for (engine::Camera* camera : engine::Camera::AllCameras()) {
    const engine::RenderTexture* texture = camera->GetTargetTexture();
    if (!texture || !camera->GetGameObject().IsActiveInHierarchy()) continue;
    // Named after the camera's object and its parent's: "MirrorCamera" alone is every cab's.
    std::string name = camera->GetGameObject().GetName();
    if (const engine::Transform* parent = camera->GetTransform().GetParent())
      name = fmt::format("{}-{}", parent->GetGameObject().GetName(), name);
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::filesystem::path view =
        file.parent_path() / (file.stem().string() + "-" + name + file.extension().string());
    if (m_platform->GetBackend().SaveRenderTexture(*texture, view) && !m_options.drive.quiet)
      engine::Log::Info(fmt::format("Mirror view at {:.2f} s: {}", GameTime(), view.string()));
  }
}

// Applies the same test as TakeDueScreenshots to a time still to come and marks nothing. The two
// tolerances must match, or a shot could be saved from a frame that was not drawn.
bool DesktopGame::ScreenshotDueBy(double gameTime) const {
  for (std::size_t i = 0; i < m_options.screenshots.size(); ++i)
    if (!m_shotTaken[i] && gameTime + 1e-9 >= m_options.screenshots[i].at) return true;
  return false;
}

// glibc keeps freed heap pages for later: the parse trees of the line's loading, and the
// meshes, pictures and sounds the GPU and the sound device now hold alone (each frees its own
// copy once handed over), would stay in the process's memory. Trimming walks the heap (1.5 to
// 2.5 ms measured on a line-1 drive), so it runs once the first frames have made their uploads
// and then every 600 frames, as scenery comes into view and the scenery passed is freed.
void DesktopGame::ReturnFreedMemory() {
  constexpr std::uint64_t kFirstTrim = 120;
  constexpr std::uint64_t kFramesBetweenTrims = 600;
  ++m_framesRun;
  if (m_framesRun == kFirstTrim || m_framesRun % kFramesBetweenTrims == 0) malloc_trim(0);
}

bool DesktopGame::Step() {
  if (!m_started || !m_platform->PumpEvents()) return false;
  // The game asks for the pointer (mouse look); the window holds it.
  m_platform->GetWindow().SetPointerCaptured(
      m_world->GetService<engine::InputSystem>().IsPointerCaptured());
  if (m_replay) {
    // Paused, nothing runs and the last frame stays on the screen.
    if (m_replayPaused && !m_replayStep) {
      SDL_Delay(15);
      return true;
    }
    const int frames = m_replayPaused ? 1 : m_replaySpeed;
    m_replayStep = false;
    for (int i = 0; i < frames; ++i) {
      m_platform->GetBackend().SetDrawing(i + 1 == frames);
      m_loop->RunFrame();
    }
  } else {
    if (m_options.drawOnlyScreenshots) {
      const double frameEnd = GameTime() + 1.0 / m_options.drive.fps;
      m_platform->GetBackend().SetDrawing(ScreenshotDueBy(frameEnd));
    }
    m_loop->RunFrame();
  }
  TakeDueScreenshots();
  ReturnFreedMemory();
  if (m_world->GetService<engine::Application>().IsQuitRequested()) return false;
  if (std::string replay = m_world->GetService<DriveRecorder>().TakeReplayRequest();
      !replay.empty()) {
    m_restart = replay;
    return false;
  }
  // Once a replayed drive is left for the menu, the game goes on as usual.
  if (m_replay) {
    if (GameManager::Instance) m_replayDriveSeen = true;
    if (m_replayDriveSeen && !GameManager::Instance) {
      m_restart = std::string();
      return false;
    }
  }
  return !(m_options.quitAfter && GameTime() + 1e-9 >= *m_options.quitAfter);
}

}  // namespace Kovrail
