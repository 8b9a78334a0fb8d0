#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/DriveCommandLine.h"
#include "app/runner/DriveScript.h"
#include "app/runner/HeadlessDrive.h"
#include "app/runner/ReplayClock.h"
#include "engine/app/Window.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/DriveSetup.h"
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

  using Screenshot = DriveCommandLine::Screenshot;

  struct Options {
    HeadlessDrive::Options drive;  // line, train, start station, autopilot, content, data
    bool seeded = false;           // drive.seed was given; otherwise every run differs
    std::vector<Screenshot> screenshots;
    // Each screenshot also writes the picture of every camera that draws into a texture
    // (the mirrors), as FILE-<camera object>.png beside it.
    bool mirrorViews = false;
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
    // Opens the main menu (build index 0) instead of a drive: without --line, --train and
    // --start, or with --menu.
    bool menu = false;
  };

  // Reads the command line after the program name (the drive's options and the window's
  // own); false with the reason for a bad one.
  static bool ParseArguments(const std::vector<std::string>& arguments, Options& options,
                             bool& help, std::string& error);
  // The whole program in desktop mode: parse, run, report; the process exit code.
  static int Main(const std::vector<std::string>& arguments);

  explicit DesktopGame(Options options);
  ~DesktopGame();
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;

  // Opens the window, the sound and the input and starts the drive the options choose;
  // false with the reason (a choice the line refuses is found before the window opens).
  bool Start(std::string& error);
  // The same, but loads the scene of that build index instead of starting a drive.
  bool StartAtScene(int buildIndex, std::string& error);
  // Runs one frame; false once the window was closed or the quit time has come.
  bool Step();
  // Start, then frames until Step says stop; the process exit code.
  int Run();

  engine::World& GetWorld() { return *m_world; }
  engine::DesktopPlatform& GetPlatform() { return *m_platform; }
  // The development overlay (log panel and frame time), toggled with F3.
  bool IsOverlayVisible() const { return m_overlayVisible; }
  void SetOverlayVisible(bool visible) { m_overlayVisible = visible; }
  // After Run: the game asked to start again, playing a record back (the menu's recent
  // drives) or, from a replay, back in the menu (an empty path).
  const std::optional<std::string>& RestartRequest() const { return m_restart; }
  // Screenshots written so far.
  const std::vector<std::string>& WrittenScreenshots() const { return m_written; }

 private:
  // The player's stores, the world, its frame loop and content.
  bool OpenWorld(std::string& error);
  // The window, the sound and the input.
  bool OpenDevices(std::string& error);
  bool OpenWindow(std::string& error);
  void ChooseQuality(const std::filesystem::path& dataDir);
  void OpenAudio();
  void OpenInput();
  // The drive's script and its choice checked against the line.
  bool CheckDrive(std::string& error);
  bool LoadLine(std::string& error);
  bool LoadMenu(std::string& error);
  void FinishStart();
  void OnWindowEvent(const SDL_Event& event);
  void DrawOverlay();
  // What opening the data folder set aside or cannot keep, over the top of the window for
  // the first seconds of the run.
  void DrawStoreNotices();
  bool ClickOverlayButton(float windowX, float windowY);
  void TakeDueScreenshots();
  void SaveMirrorViews(const std::string& screenshot);
  void ReturnFreedMemory();
  // A replay: the record read and checked; keys that speed it up, pause and step it.
  bool OpenReplay(std::string& error);
  bool HandleReplayKey(const SDL_Event& event);
  void DrawReplayStatus();
  void ConfigureRecorder();
  bool ScreenshotDueBy(double gameTime) const;
  double GameTime() const;

  Options m_options;
  DriveSetup::Drive m_drive;  // checked before the window opens
  DriveScript m_script;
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
  std::unique_ptr<DriveRecord> m_replay;  // set while a record is played back
  ReplayClock* m_replayClock = nullptr;   // owned by the frame loop
  int m_replaySpeed = 1;                  // frames run per frame shown
  bool m_replayPaused = false;
  bool m_replayStep = false;       // one frame while paused
  bool m_replayDriveSeen = false;  // the replayed drive's line has been loaded
  std::optional<std::string> m_restart;
  std::vector<std::string> m_written;
  std::uint64_t m_framesRun = 0;
};

}  // namespace Kovrail
