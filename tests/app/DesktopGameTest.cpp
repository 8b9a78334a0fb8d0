/*
 * Exercises the desktop game at three depths: an in-process game on a hidden offscreen window, the
 * argument parser by itself, and the built program run as a child process. In-process tests queue
 * SDL events or write a drive script, advance the game with Step, then read the world's objects,
 * the overlay or the captured log. Child runs are judged by exit code, output and the screenshots
 * they leave. A game needs its data folder for as long as it lives, so the TempDirectory is
 * declared ahead of it and destroyed after it. A start whose error mentions the window skips the
 * test, since the machine may offer none; other start errors fail it.
 */
#include "app/kovrail/DesktopGame.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/app/DesktopPlatform.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugOverlay.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/DriveRecorder.h"
#include "game/drive/GameManager.h"
#include "game/frontend/Debugger.h"
#include "game/menu/MainMenu.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/world/FPPlayer.h"
#include "game/world/TrainCamera.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Scratch folder owned for one scope. The process id in its name keeps test processes running side
// by side apart; within one process the same name gives the same folder, so two with equal names
// must not be alive together.
struct TempDirectory {
  explicit TempDirectory(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // A folder left by a killed run with the same process id would bring old preferences into the
    // test, so it is emptied first.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDirectory() { fs::remove_all(path); }
  fs::path path;
};

// Common base for the in-process tests, which change just the fields they need. The 320x180 size
// matters beyond speed: the mouse helpers and the overlay test use positions worked out for it.
Kovrail::DesktopGame::Options OffscreenOptions(const fs::path& dataDir) {
  Kovrail::DesktopGame::Options options;
  options.drive.line = "1";
  options.drive.dataDir = dataDir.string();
  options.drive.aiTrains = 0;
  options.drive.quiet = true;
  options.seeded = true;
  options.window.videoDriver = "offscreen";
  options.window.hidden = true;
  options.window.width = 320;
  options.window.height = 180;
  // No sound card in the test: the device fails to open as OpenAL does without one.
  options.openAudio = [](std::string* error) -> std::unique_ptr<engine::AudioDevice> {
    *error = "no output device";
    // The null result together with the error text is the failure path; that text turns up again
    // in the warning which the silent-run test expects.
    return nullptr;
  };
  return options;
}

// SDL copies the event into its queue, so pointing at the by-value parameter is enough. A result
// of 1 means queued; 0 would mean that a filter dropped it. The assertion leaves this helper only,
// not the calling test.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// Only the key symbol is filled in; scancode, modifiers and repeat count stay zero, so code that
// looked at those would not see a real key press.
SDL_Event Key(SDL_Keycode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  return event;
}

// The pointer stays at the window's centre, (160, 90) of 320x180, and just the relative motion
// varies, so a turn of the view can come only from dx and dy.
SDL_Event MouseMotion(int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 160;
  event.motion.y = 90;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  return event;
}

// One half of a right-button press. Holding the button means pushing the down event and leaving
// the up event for later.
SDL_Event LookButton(bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 160;
  event.button.y = 90;
  return event;
}

// Half a left click, in window pixels from the top left; a full click takes a call with down true
// and then one with down false.
SDL_Event Click(int x, int y, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Starts a fresh game on a fresh folder for each test. The log capture exists before SetUp runs,
// so messages of the start itself can be checked too.
class DesktopGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<Kovrail::DesktopGame>(OffscreenOptions(data.path));
    std::string error;
    // Both the skip and the failure raised here keep the test body from running, so the tests can
    // use the game without asking whether it started.
    if (!game->Start(error)) {
      if (error.find("window") != std::string::npos) GTEST_SKIP() << error;
      FAIL() << error;
    }
  }
  // Ends the game while the log capture and the data folder still exist, as its shutdown may use
  // either.
  void TearDown() override { game.reset(); }

  // A false Step means that the game has ended. The assertion then leaves this loop, but the
  // calling test goes on to its next line.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(game->Step());
  }

  // The cab cameras that render: the player's front cab shows its camera 0 only.
  std::vector<Kovrail::TrainCamera*> ActiveCabCameras() {
    // Searching without the `true` argument leaves out what is switched off: the list is empty
    // once the cab is disabled.
    return game->GetWorld().FindObjectsOfType<Kovrail::TrainCamera>();
  }

  // Members are destroyed in reverse order, so the folder declared first is removed last.
  TempDirectory data{"kovrail-desktop-test"};
  engine::LogCapture log;
  std::unique_ptr<Kovrail::DesktopGame> game;
};

// The same motion, five times 40 pixels to the right, is sent twice: first with no button held,
// then with the look button down. Only the second round may turn the camera.
TEST_F(DesktopGameTest, WindowMouseMotionTurnsTheCabCameraWhileTheLookButtonIsHeld) {
  Steps(3);
  auto cameras = ActiveCabCameras();
  ASSERT_EQ(cameras.size(), 1u) << "one cab camera of the player's front cab";
  Kovrail::TrainCamera& camera = *cameras.front();
  auto* head = camera.GetGameObject().GetComponentInParent<Kovrail::HeadWagon>(true);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->IsEnabled());
  // TrainCamera and the engine's Camera are separate components, so their game objects are
  // compared. With no main camera the null makes a readable failure instead of a crash.
  EXPECT_EQ(&camera.GetGameObject(),
            engine::Camera::Main() ? &engine::Camera::Main()->GetGameObject() : nullptr);

  const float yaw = camera.CameraX;
  const float pitch = camera.CameraY;
  for (int i = 0; i < 5; ++i) {
    // One motion per step gives each its own frame, as a moving hand would, instead of five merged
    // into a single one.
    Push(MouseMotion(40, 0));
    Steps(1);
  }
  // Exact equality on purpose: with the button up the angle must not be touched at all, not even
  // by a rounding error.
  EXPECT_EQ(camera.CameraX, yaw) << "a pointer on its way to a button leaves the view alone";

  Push(LookButton(true));
  for (int i = 0; i < 5; ++i) {
    Push(MouseMotion(40, 0));
    Steps(1);
  }
  Push(LookButton(false));
  Steps(1);
  EXPECT_GT(camera.CameraX, yaw + 1.0f) << "moving the mouse right looks right";
  // The motions had dy = 0, so the pitch has to stay; the small tolerance allows for float
  // arithmetic while the view is turned.
  EXPECT_NEAR(camera.CameraY, pitch, 1e-4f);

  // Leaving the cab switches every cab camera off.
  head->DisableCabine();
  Steps(1);
  EXPECT_TRUE(ActiveCabCameras().empty());
}

// The cab's mirror and desk screen cameras draw into their textures only while the cab is in
// use.
TEST_F(DesktopGameTest, CabMirrorAndDeskScreenDrawOnlyForTheCabInUse) {
  // Cameras with a target texture draw off screen; the window's own camera has none and drops out.
  // The list is collected anew at each call because switching the cab changes it.
  const auto textureCameras = [] {
    std::vector<engine::Camera*> found;
    for (engine::Camera* camera : engine::Camera::AllCameras())
      if (camera->GetTargetTexture()) found.push_back(camera);
    return found;
  };
  Steps(3);
  const auto drawing = textureCameras();
  ASSERT_EQ(drawing.size(), 2u) << "the mirror and the desk screen of the front cab";
  // Being listed is not enough: reading back the texture shows that the backend really holds a
  // picture for the camera.
  for (engine::Camera* camera : drawing)
    EXPECT_FALSE(game->GetPlatform()
                     .GetBackend()
                     .ReadRenderTexturePixels(*camera->GetTargetTexture())
                     .empty())
        << camera->GetGameObject().GetName();

  // Any camera of the cab leads to the same head wagon, so the first will do. The pointer stays in
  // use while the cab goes off and on again, taking the count from 2 to 0 and back to 2.
  auto* head = drawing.front()->GetGameObject().GetComponentInParent<Kovrail::HeadWagon>(true);
  ASSERT_NE(head, nullptr);
  head->DisableCabine();
  Steps(1);
  EXPECT_TRUE(textureCameras().empty());
  head->EnableCabine();
  Steps(1);
  EXPECT_EQ(textureCameras().size(), 2u);
}

TEST_F(DesktopGameTest, RunsSilentWithOneWarningWhenNoSoundDeviceOpens) {
  auto& audio = game->GetWorld().GetService<engine::AudioSystem>();
  EXPECT_EQ(audio.GetDevice().Name(), "null");
  // Thirty frames give a warning repeated per frame or per sound the chance to show up in the
  // count below.
  Steps(30);  // the train's sounds keep playing on the silent device
  // Counts every warning that mentions sound, not just the expected text, so a second message in
  // other words would also break the test.
  std::size_t soundWarnings = 0;
  for (const engine::LogMessage& message : log.Messages())
    if (message.level == engine::LogLevel::Warning &&
        message.text.find("sound") != std::string::npos)
      ++soundWarnings;
  EXPECT_EQ(soundWarnings, 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "No sound output (no output device): the game runs silent"));
}

TEST_F(DesktopGameTest, F3ShowsTheOverlayAndItsButtonFoldsTheLogOpen) {
  // The `true` argument lets the search find the debugger even if it is inactive while the overlay
  // is hidden.
  auto* debugger = game->GetWorld().FindObjectOfType<Debugger>(true);
  ASSERT_NE(debugger, nullptr);
  // Reads the overlay's items afresh at each call, since they follow the frame last stepped; a
  // list kept from before a key press would show the old state.
  const auto overlayTexts = [&] {
    std::vector<std::string> texts;
    for (const auto& item : game->GetWorld().GetService<engine::DebugOverlay>().GetItems())
      if (item.kind == engine::DebugOverlay::Item::Kind::Text) texts.push_back(item.text);
    return texts;
  };
  Steps(1);
  EXPECT_TRUE(overlayTexts().empty());

  Push(Key(SDLK_F3, true));
  Push(Key(SDLK_F3, false));
  Steps(1);
  EXPECT_TRUE(game->IsOverlayVisible());
  const auto texts = overlayTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Debug Trace"), texts.end());

  // The folded panel's button lies at the bottom centre of the screen.
  engine::Log::Info("a message for the panel");
  // Both messages are logged before the click, so the panel already has them when it unfolds in
  // the next step.
  engine::Log::Info("the newest message");
  // Depends on the 320x180 window: x = 160 is the middle, and y = 176 lies 4 pixels above the
  // bottom edge. Another window size needs another position.
  Push(Click(160, 176, true));
  Push(Click(160, 176, false));
  Steps(1);
  EXPECT_TRUE(debugger->DebuggerWindowEnabled);
  const auto unfolded = overlayTexts();
  // Looks for a part of the text, as the panel may put more around a message; the title above is
  // compared whole.
  EXPECT_TRUE(std::any_of(unfolded.begin(), unfolded.end(), [](const std::string& text) {
    return text.find("the newest message") != std::string::npos;
  }));

  // The key press alone hides the overlay again; no release is needed for it.
  Push(Key(SDLK_F3, true));
  Steps(1);
  EXPECT_FALSE(game->IsOverlayVisible());
  EXPECT_TRUE(overlayTexts().empty());
}

// The scripted driver leaves the cab at the first stop, stands on the platform (at station 3
// a side platform on the train's right, the other side from the cab's authored exit point)
// and gets back in.
TEST(DesktopGameWalkingDriver, StepsOutOntoThePlatformAndBackIntoTheCab) {
  // The autopilot brings the train in, the script takes over when the doors open, and the test
  // follows by counting frames. At 60 frames a second it looks 3 seconds after the driver got out,
  // inside the 4 seconds before `enterCab`, and again 2 seconds later, when 5 have passed and the
  // driver must be back.
  const std::uint16_t station = 3;
  engine::LogCapture log;
  TempDirectory data("kovrail-desktop-walk");
  Kovrail::DesktopGame::Options options = OffscreenOptions(data.path);
  options.drive.autopilot = true;
  options.drive.startStation = station;
  options.drawOnlyScreenshots = true;  // the fixed clock, and nothing is drawn
  const fs::path script = data.path / "walk.json";
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before the game starts.
  std::ofstream(script) << R"([{"wait": {"doors": "Open"}, "do": {"autopilot": false}},
                                 {"wait": {"seconds": 1}, "do": "exitCab"},
                                 {"wait": {"seconds": 4}, "do": "enterCab"}])";
  options.drive.scriptPath = script.string();
  Kovrail::DesktopGame game(options);
  std::string error;
  if (!game.Start(error)) {
    if (error.find("window") != std::string::npos) GTEST_SKIP() << error;
    FAIL() << error;
  }
  engine::World& world = game.GetWorld();
  // Asks the world each time instead of keeping a pointer, because the walking driver exists only
  // between leaving the cab and getting back in.
  const auto walker = [&] { return world.FindObjectOfType<Kovrail::FPPlayer>(); };
  // Gives the train 3600 frames, a minute of game time, to arrive and let the driver out; the loop
  // ends at the first frame with a walker.
  for (int frame = 0; frame < 60 * 60 && !walker(); ++frame) ASSERT_TRUE(game.Step());
  ASSERT_NE(walker(), nullptr) << "the driver never left the cab";
  for (int frame = 0; frame < 60 * 3; ++frame) ASSERT_TRUE(game.Step());

  Kovrail::FPPlayer* driver = walker();
  ASSERT_NE(driver, nullptr);
  auto* head = GameManager::Instance->PlayerTrain->ActiveHeadWagon.Get();
  // Heights are measured from the head wagon's own position, so the check holds wherever the
  // station lies in the world.
  const float railTop = head->GetTransform().GetPosition().y;
  EXPECT_TRUE(driver->IsGrounded);
  EXPECT_NEAR(driver->GetTransform().GetPosition().y - railTop, 1.1f, 0.05f)
      << "standing on the platform";
  // On foot the view must come from the driver's own camera, not from one left on in the cab.
  EXPECT_EQ(engine::Camera::Main(),
            driver->GetGameObject().GetComponentInChildren<engine::Camera>());

  for (int frame = 0; frame < 60 * 2; ++frame) ASSERT_TRUE(game.Step());
  EXPECT_EQ(walker(), nullptr);
  EXPECT_TRUE(head->IsEnabled());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning,
                            "script step 2: the driver cannot leave the cab here"));
}

// A record plays back in the window as it was driven: the same failure on the same frame of
// the drive, also when the replay is sped up, and the driving keys do nothing meanwhile.
TEST(DesktopGameReplay, PlaysARecordedDriveBackInTheWindow) {
  // Drives once without a window and keeps the record, then plays it in the window while a second
  // record is made. Comparing the two shows whether both drives ended alike, on the same frame and
  // with the same events.
  TempDirectory data("kovrail-desktop-replay");
  const fs::path script = data.path / "doors.json";
  std::ofstream(script) << R"([{"do": {"controller": 3}},
    {"wait": {"speedAbove": 15}, "do": "doors"}, {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"}, {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"}, {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"}, {"wait": {"doors": "Open"}, "do": "doors"}])";
  Kovrail::HeadlessDrive::Options drive;
  drive.line = "1";
  drive.aiTrains = 0;
  drive.seed = 3;
  drive.quiet = true;
  drive.maxTime = 120.0;
  drive.scriptPath = script.string();
  drive.recordPath = (data.path / "drive.kvrec").string();
  const Kovrail::HeadlessDrive::Result recorded = Kovrail::HeadlessDrive::Run(drive);
  ASSERT_TRUE(recorded.ran) << recorded.error;
  // The failure is required here: the script works the doors above speed 15 and over again to
  // provoke it, and the comparison at the end expects this kind of ending.
  ASSERT_TRUE(recorded.failed);
  Kovrail::DriveRecord record;
  std::string error;
  ASSERT_TRUE(Kovrail::DriveRecord::Read(drive.recordPath, record, error)) << error;

  Kovrail::DesktopGame::Options options = OffscreenOptions(data.path / "player");
  // Only the record's path is handed over. Neither the seed 3 nor the script is repeated, so what
  // the replay does must come from the record.
  options.drive.replayPath = drive.recordPath;
  Kovrail::DesktopGame game(options);
  if (!game.Start(error)) {
    if (error.find("window") != std::string::npos) GTEST_SKIP() << error;
    FAIL() << error;
  }
  for (int i = 0; i < 4; ++i) {  // 16 times as fast
    Push(Key(SDLK_EQUALS, true));
    Push(Key(SDLK_EQUALS, false));
  }
  Push(Key(SDLK_o, true));  // the doors key: the record drives, not the keyboard
  Push(Key(SDLK_o, false));
  auto& recorder = game.GetWorld().GetService<Kovrail::DriveRecorder>();
  // Counts window steps, not frames of the drive; sped up, one step covers several of those.
  int shown = 0;
  // The bound of 7200 steps, two minutes at 60 a second, stops a replay that never ends from
  // hanging the test.
  while (recorder.Recording() && shown < 60 * 120) {
    ASSERT_TRUE(game.Step());
    ++shown;
  }
  ASSERT_FALSE(recorder.Recording()) << "the replayed drive did not end";
  EXPECT_EQ(recorder.Record().end, Kovrail::DriveRecord::End::Failed);
  EXPECT_EQ(recorder.Record().frames, record.frames);
  // Had the doors key reached the train, an extra event would stand in the new record and the
  // lists would differ.
  EXPECT_EQ(recorder.Record().events, record.events);
  // At 16 times the speed, 4800 frames take about 300 steps. The limit of an eighth, 600 here,
  // leaves room for slower steps but fails if the speed keys had no effect.
  EXPECT_LT(shown, static_cast<int>(record.frames) / 8);
}

// A caller (the main menu) can start the window at a scene of the list instead of a drive.
TEST(DesktopGameStartAtScene, LoadsTheSceneOfThatBuildIndex) {
  TempDirectory data("kovrail-desktop-scene");
  std::string error;
  {
    // The inner block ends the first game before the second one is made on the same data folder.
    Kovrail::DesktopGame game(OffscreenOptions(data.path));
    if (!game.StartAtScene(0, error)) {
      if (error.find("window") != std::string::npos) GTEST_SKIP() << error;
      FAIL() << error;
    }
    auto& scenes = game.GetWorld().GetService<engine::SceneManager>();
    EXPECT_EQ(scenes.GetActiveScene().GetBuildIndex(), 0);
    EXPECT_TRUE(game.Step());
  }
  Kovrail::DesktopGame game(OffscreenOptions(data.path));
  EXPECT_FALSE(game.StartAtScene(99, error));
  // Comparing the whole text proves that the start failed over the scene index and not for some
  // other reason, such as the window.
  EXPECT_EQ(error, "cannot load the scene of build index 99");
}

using testing_support::RunProgram;

TEST(DesktopGameProgram, WithoutADisplaySaysSoAndPointsAtHeadless) {
  std::string output;
  // `env -u` takes the display variables away from the child alone; the test process and the tests
  // after it keep theirs.
  const int code = RunProgram(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " KOVRAIL_GAME_PROGRAM " --line 1",
      output);
  EXPECT_NE(code, 0);
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
  EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

// Each row pairs bad arguments with a piece of text the program must print, at least the option's
// name, so the player can tell what to correct. The exit code has to be 2, not just any failure.
TEST(DesktopGameProgram, RejectsBadWindowOptions) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"--screenshot-at 2", "--screenshot-at"},
      {"--screenshot-at x:shot.png", "--screenshot-at"},
      {"--quit-after -1", "--quit-after"},
      {"--size 10x10", "--size"},
      {"--report out.json", "only with --headless"},
      {"--train tram", "--train"},
      {"--controls joystick", "--controls"},
      {"--quality 5", "--quality: 5 (expected N, levels 0 to 4)"},
      {"--quality high", "--quality"},
      {"--quality -1", "--quality"},
  };
  for (const Case& c : cases) {
    std::string output;
    const int code = RunProgram(std::string(KOVRAIL_GAME_PROGRAM " ") + c.arguments, output);
    // EXPECT rather than ASSERT, so one bad row does not hide the results of those after it.
    EXPECT_EQ(code, 2) << c.arguments;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << ": " << output;
  }
}

TEST(DesktopGameProgram, ControlsOptionNamesTheLayout) {
  using Kovrail::Interface::ControllerType;
  const std::pair<const char*, ControllerType> cases[] = {
      {"slider-left", ControllerType::SliderLeft},
      {"slider-right", ControllerType::SliderRight},
      {"buttons", ControllerType::Buttons}};
  for (const auto& [name, type] : cases) {
    // Fresh options per row: a layout left from the row before could otherwise hide a name that
    // sets nothing.
    Kovrail::DesktopGame::Options options;
    bool help = false;
    std::string error;
    ASSERT_TRUE(Kovrail::DesktopGame::ParseArguments({"--controls", name}, options, help, error))
        << error;
    EXPECT_EQ(options.controls, type) << name;
  }
}

// Line, train or start station name a drive and skip the menu. Autopilot and seed do not count as
// naming one, and an explicit `--menu` wins over a named line.
TEST(DesktopGameProgram, OpensTheMenuUnlessADriveIsNamed) {
  const std::pair<std::vector<std::string>, bool> cases[] = {{{}, true},
                                                             {{"--autopilot", "--seed", "3"}, true},
                                                             {{"--line", "2"}, false},
                                                             {{"--train", "m110"}, false},
                                                             {{"--start", "3"}, false},
                                                             {{"--menu", "--line", "2"}, true}};
  for (const auto& [arguments, menu] : cases) {
    Kovrail::DesktopGame::Options options;
    bool help = false;
    std::string error;
    ASSERT_TRUE(Kovrail::DesktopGame::ParseArguments(arguments, options, help, error)) << error;
    EXPECT_EQ(options.menu, menu) << ::testing::PrintToString(arguments);
  }
}

// The menu's quit button ends the program with the preferences on disk.
TEST(DesktopGameMenu, QuitButtonEndsTheRunWithThePreferencesSaved) {
  TempDirectory data{"kovrail-desktop-menu"};
  auto options = OffscreenOptions(data.path);
  options.menu = true;
  options.controls = Kovrail::Interface::ControllerType::Buttons;
  {
    // Lives in its own block so that the game is gone, with its stores written, before the same
    // files are opened again below.
    Kovrail::DesktopGame game(options);
    std::string error;
    if (!game.Start(error)) {
      if (error.find("window") != std::string::npos) GTEST_SKIP() << error;
      FAIL() << error;
    }
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(game.Step());
    auto* menu = game.GetWorld().FindObjectOfType<Kovrail::MainMenu>();
    ASSERT_NE(menu, nullptr);
    // Pressed directly, without a pointer, so the test does not depend on where the menu places
    // the button. The very next Step must report the end.
    menu->ExitButton->Press();
    EXPECT_FALSE(game.Step());
  }
  engine::PreferenceStore plain(data.path);
  // Values are read through the encrypted store with the key file that lies beside the
  // preferences, the way a later start would find them.
  engine::EncryptedPreferenceStore secure(
      plain, engine::EncryptedPreferenceStore::KeyFileNextTo(plain.FilePath()));
  EXPECT_EQ(secure.TryGetInt("ControllerType"),
            static_cast<int>(Kovrail::Interface::ControllerType::Buttons));
  EXPECT_EQ(secure.TryGetInt("_M"), 100);
}

// A damaged store set aside at the start is told over the top of the window, naming the file.
TEST(DesktopGameMenu, StoreSetAsideAtTheStartIsToldInTheWindow) {
  TempDirectory data{"kovrail-desktop-notice"};
  // The bad file has to be in place before the game is made, because the store is opened at the
  // start.
  std::ofstream(data.path / engine::PreferenceStore::FileName, std::ios::binary)
      << std::string(8192, '\x5a');
  auto options = OffscreenOptions(data.path);
  options.menu = true;
  Kovrail::DesktopGame game(options);
  std::string error;
  if (!game.Start(error)) {
    if (error.find("window") != std::string::npos) GTEST_SKIP() << error;
    FAIL() << error;
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.Step());
  std::string setAside;
  for (const auto& entry : fs::directory_iterator(data.path))
    if (entry.path().filename().string().starts_with("preferences-damaged-"))
      setAside = entry.path().string();
  // Must stop here when no file was found: an empty name is contained in every text, so the search
  // below would succeed without any notice.
  ASSERT_FALSE(setAside.empty());
  bool told = false;
  for (const auto& item : game.GetWorld().GetService<engine::DebugOverlay>().GetItems())
    told = told || item.text.find(setAside) != std::string::npos;
  EXPECT_TRUE(told);
}

TEST(DesktopGameProgram, QualityOptionPicksTheLevelForTheRun) {
  Kovrail::DesktopGame::Options options;
  bool help = false;
  std::string error;
  ASSERT_TRUE(Kovrail::DesktopGame::ParseArguments({"--quality", "0"}, options, help, error))
      << error;
  // Level 0 is the lowest one accepted, so this also shows that zero is taken as a level and not
  // as an option left out.
  EXPECT_EQ(options.quality, 0);
}

// A scripted run in a real window (its own ctest entry runs it under xvfb-run).
TEST(DesktopGameRealWindow, QuitsAfterItsTimeWithTheScreenshotWritten) {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY is as good as none, so both cases skip.
  if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
  TempDirectory temp("kovrail-desktop-window");
  const fs::path shot = temp.path / "cab.png";
  // Under the sanitizers the window's graphics driver keeps allocations until exit; they
  // are the driver's, not the game's, so the leak check is left out of this run.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " KOVRAIL_GAME_PROGRAM
      " --line 1 --quit-after 3 --screenshot-at 2:" +
      shot.string() + " --data-dir " + (temp.path / "data").string();
  std::string output;
  ASSERT_EQ(RunProgram(command, output), 0) << output;
  EXPECT_EQ(output.find("runs silent"), std::string::npos) << "OpenAL's null output opens";

  int width = 0, height = 0, channels = 0;
  // Asking for 3 channels makes stb_image deliver RGB whatever the file holds, which the step of 3
  // below relies on; `channels` just receives the file's own count. The deleter frees the pixels
  // on every way out.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(shot.c_str(), &width, &height, &channels, 3), stbi_image_free);
  ASSERT_TRUE(pixels) << "no PNG at " << shot;
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  const stbi_uc* first = pixels.get();
  // Counts pixels that stand out from the top left one. Colour distances are summed over the
  // channels: a difference of 10 in each gives 30 and counts, 8 in each gives 24 and does not.
  // More than a fiftieth of the picture must stand out, 18432 of 921600 pixels.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const stbi_uc* p = pixels.get() + i * 3;
    if (std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) > 24)
      ++differing;
  }
  EXPECT_GT(differing, static_cast<std::size_t>(width) * height / 50)
      << "the frame is (nearly) one flat colour";
}

// RGB pixels, row after row without padding. `At` checks no bounds: in a picture 1280 wide, x = 2
// and y = 1 give byte (1280 + 2) * 3 = 3846.
struct Picture {
  int width = 0, height = 0;
  std::vector<stbi_uc> rgb;
  const stbi_uc* At(int x, int y) const {
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

// A file that cannot be opened gives a picture with zero size and no pixels, so callers check the
// size before they use `At`.
Picture LoadPicture(const fs::path& file) {
  Picture picture;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
  if (pixels)
    picture.rgb.assign(pixels.get(),
                       pixels.get() + static_cast<std::size_t>(picture.width) * picture.height * 3);
  return picture;
}

// Share of the pixels in the middle of the view (where the driving controls and the HUD do
// not lie) whose colours differ clearly between two pictures of the same size.
double ViewDifference(const Picture& a, const Picture& b) {
  std::size_t differing = 0, total = 0;
  // In a 1280x720 picture this covers rows 180 to 539 and columns 213 to 852, 230400 pixels. The
  // bounds come from the first picture alone, hence the need for equal sizes.
  for (int y = a.height / 4; y < a.height * 3 / 4; ++y)
    for (int x = a.width / 6; x < a.width * 2 / 3; ++x) {
      const stbi_uc* p = a.At(x, y);
      const stbi_uc* q = b.At(x, y);
      // The comparison adds 1 or 0. A summed distance above 48 is asked for, so slight shifts in
      // shade do not count as another view.
      differing += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48;
      ++total;
    }
  return static_cast<double>(differing) / static_cast<double>(total);
}

// A scripted capture of the first stop of line 1 on the fixed clock, drawing only the frames
// the screenshots show: the cab at the start, the platform with its passengers on the way in,
// the left mirror view along the standing train, the driver on foot on the platform (with
// the button back to the cab) and the cab in the tunnel at speed after the stop.
TEST(DesktopGameRealWindow, ScriptedCaptureShowsEachViewOfTheDrive) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
  TempDirectory temp("kovrail-desktop-capture");
  const fs::path script = temp.path / "capture.json";
  std::ofstream(script) << R"([
    {"wait": {"station": 1}},
    {"wait": {"seconds": 13}, "do": "camera"},
    {"wait": {"seconds": 4}, "do": "camera"},
    {"do": "camera"},
    {"wait": {"doors": "Open"}, "do": {"autopilot": false}},
    {"wait": {"seconds": 1}, "do": "exitCab"},
    {"wait": {"seconds": 5}, "do": "enterCab"},
    {"do": {"autopilot": true}}])";
  // Times in seconds from the start of the run, chosen to fall within the script's steps; moving a
  // wait in the script moves what these pictures show. The program quits at 95.5, just after the
  // last of them.
  const std::pair<double, const char*> shots[] = {
      {1, "start"}, {20, "platform"}, {25.5, "mirror"}, {40, "onfoot"}, {95, "tunnel"}};
  std::string command =
      "ASAN_OPTIONS=detect_leaks=0 " KOVRAIL_GAME_PROGRAM
      " --line 1 --seed 7 --ai-trains 0 --autopilot --draw-only-screenshots --quit-after 95.5"
      " --mirror-views --script " +
      script.string() + " --data-dir " + (temp.path / "data").string();
  for (const auto& [at, name] : shots)
    command += fmt::format(" --screenshot-at {}:{}", at, (temp.path / name).string() + ".png");
  std::string output;
  ASSERT_EQ(RunProgram(command, output), 0) << output;
  EXPECT_EQ(output.find("cannot leave the cab"), std::string::npos) << output;
  // KOVRAIL_KEEP_CAPTURE=dir keeps the pictures to look at.
  if (const char* keep = std::getenv("KOVRAIL_KEEP_CAPTURE"))
    for (const auto& [at, name] : shots)
      fs::copy_file(temp.path / (std::string(name) + ".png"),
                    fs::path(keep) / (std::string(name) + ".png"),
                    fs::copy_options::overwrite_existing);

  // Filled in the order of `shots`, so one index serves for both a picture and its name in the
  // comparison at the end.
  std::vector<Picture> pictures;
  for (const auto& [at, name] : shots) {
    pictures.push_back(LoadPicture(temp.path / (std::string(name) + ".png")));
    const Picture& picture = pictures.back();
    ASSERT_EQ(picture.width, 1280) << name;
    ASSERT_EQ(picture.height, 720) << name;
    // Not blank: a clear share of the view is neither one flat colour nor black.
    std::size_t lit = 0;
    // Every second pixel in both directions is enough, 230400 samples of a 1280x720 picture; more
    // than a fifth of them, 46080, must be lit.
    for (int y = 0; y < picture.height; y += 2)
      for (int x = 0; x < picture.width; x += 2) {
        const stbi_uc* p = picture.At(x, y);
        lit += p[0] + p[1] + p[2] > 60;
      }
    EXPECT_GT(lit, static_cast<std::size_t>(picture.width / 2) * (picture.height / 2) / 5)
        << name << " is (nearly) black";
  }
  // Each screenshot brought the mirrors' own pictures: at the platform, the cab mirror's
  // and the platform mirror's ahead of the cab, neither of them black.
  for (const char* view : {"platform-CabMirror-MirrorCamera.png", "platform-Mirror_1-Camera.png"}) {
    // The mirror pictures carry the name of their screenshot in front, so these two belong to the
    // `platform` shot.
    const Picture picture = LoadPicture(temp.path / view);
    // No fixed size is expected of a mirror's texture, only that the file loaded; this also guards
    // the reads below.
    ASSERT_GT(picture.width, 0) << view;
    std::size_t lit = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const stbi_uc* p = picture.At(x, y);
        lit += p[0] + p[1] + p[2] > 60;
      }
    EXPECT_GT(lit, static_cast<std::size_t>(picture.width) * picture.height / 5) << view;
  }
  // Every view differs from every other one; the two cab views in a tunnel least (the lit
  // station ahead at the start, the dark tunnel at speed).
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j) {
      // True for the first and last picture only, `start` and `tunnel`, which both look out of the
      // cab into a tunnel. That pair needs 2 percent of the compared pixels to differ, the other
      // nine pairs 10 percent.
      const bool bothTunnelCab = i == 0 && j + 1 == pictures.size();
      EXPECT_GT(ViewDifference(pictures[i], pictures[j]), bothTunnelCab ? 0.02 : 0.1)
          << shots[i].second << " and " << shots[j].second << " show the same view";
    }
}

}  // namespace
