#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Window.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"
#include "game/drive/HeadlessDrive.h"
#include "game/drive/LineScene.h"

union SDL_Event;

namespace engine {
class AudioDevice;
class DesktopPlatform;
class QualityConfigFile;
class FrameLoop;
class SdlInputFeeder;
class World;
}  // namespace engine

class Debugger;

namespace Kovrail {

// The game in a window: the real clock, the OpenGL renderer, OpenAL sound (silent when no
// device opens) and keyboard, mouse, touch and gamepad input, on one line scene chosen
// like the headless runner's (line, train, start station), until the window closes.
// A run can be scripted end to end: the autopilot drives, screenshots are written at given
// times and the game quits after a given time.
class DesktopGame {
 public:
  // Opens the sound output; null (with the reason) when there is none.
  using AudioOpener = std::function<std::unique_ptr<engine::AudioDevice>(std::string* error)>;

  struct Screenshot {
    double at = 0.0;  // seconds of game time since the line was loaded
    std::string file;
  };

  struct Options {
    HeadlessDrive::Options drive;  // line, train, start station, autopilot, content, data
    bool seeded = false;           // drive.seed was given; otherwise every run differs
    std::vector<Screenshot> screenshots;
    std::optional<double> quitAfter;  // seconds of game time
    // Scripted captures: game time runs on a fixed clock (drive.fps), as fast as the
    // computer goes, and only the frames a screenshot shows are drawn.
    bool drawOnlyScreenshots = false;
    engine::WindowOptions window;
    // The on-screen controls to drive with, kept as the player's setting; unset: as stored.
    std::optional<Interface::ControllerType> controls;
    // The graphics quality level for this run only (scripted captures); unset: as stored.
    std::optional<int> quality;
    AudioOpener openAudio;  // empty: OpenAL Soft's default device
  };

  // Reads the command line after the program name (the runner's options that make sense in
  // a window, plus the window's own); false with the reason for a bad one.
  static bool ParseArguments(const std::vector<std::string>& arguments, Options& options,
                             bool& help, std::string& error);
  static std::string Usage();
  // True when the command line asks for a run without a window.
  static bool WantsHeadless(const std::vector<std::string>& arguments);
  // The whole program in desktop mode: parse, run, report; the process exit code.
  static int Main(const std::vector<std::string>& arguments);

  explicit DesktopGame(Options options);
  ~DesktopGame();
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;

  // Opens the window, the sound and the input and loads the line; false with the reason.
  bool Start(std::string& error);
  // Runs one frame; false once the window was closed or the quit time has come.
  bool Step();
  // Start, then frames until Step says stop; the process exit code.
  int Run();

  engine::World& GetWorld() { return *m_world; }
  engine::DesktopPlatform& GetPlatform() { return *m_platform; }
  // The development overlay (log panel and frame time), toggled with F3.
  bool IsOverlayVisible() const { return m_overlayVisible; }
  void SetOverlayVisible(bool visible) { m_overlayVisible = visible; }
  // Screenshots written so far.
  const std::vector<std::string>& WrittenScreenshots() const { return m_written; }

 private:
  bool OpenWindow(std::string& error);
  void ChooseQuality(const std::filesystem::path& dataDir);
  void OpenAudio();
  void OpenInput();
  bool LoadLine(std::string& error);
  void OnWindowEvent(const SDL_Event& event);
  void DrawOverlay();
  bool ClickOverlayButton(float windowX, float windowY);
  void TakeDueScreenshots();
  bool ScreenshotDueBy(double gameTime) const;
  double GameTime() const;

  Options m_options;
  std::unique_ptr<LineScene::Stores>
      m_stores;  // outlives the world: the economy saves on the way out
  std::unique_ptr<engine::World> m_world;
  std::unique_ptr<engine::FrameLoop> m_loop;
  std::unique_ptr<engine::DesktopPlatform> m_platform;
  std::unique_ptr<engine::QualityConfigFile> m_qualityConfig;
  std::unique_ptr<engine::SdlInputFeeder> m_feeder;
  engine::Subscription m_windowEvents;
  engine::Subscription m_lateFrame;
  engine::Ref<Debugger> m_debugger;
  bool m_overlayVisible = false;
  bool m_started = false;
  double m_startTime = 0.0;  // game time when the line was loaded
  std::vector<bool> m_shotTaken;
  std::vector<std::string> m_written;
};

}  // namespace Kovrail
