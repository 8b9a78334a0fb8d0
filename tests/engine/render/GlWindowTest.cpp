/*
 * Opens real windows and drives the desktop platform from start to end: the remembered window
 * size, frames drawn at the lowest and highest quality level, screenshots, fullscreen and the
 * return to the null backend. The first two tests use the offscreen driver and skip when no GL
 * context can be made, while the last needs an X display. Screen must follow the window's drawable
 * size throughout. Each test declares its guard, directory and world before the window or
 * platform, so that these outlive it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/DesktopPlatform.h"
#include "engine/app/Window.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes that run at the same time apart. The destructor also removes
// the directory when a test leaves early through a skip or a failed assertion.
struct TempDirectory {
  TempDirectory()
      : path(fs::temp_directory_path() / ("kovrail-window-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~TempDirectory() { fs::remove_all(path); }
  fs::path path;
};

engine::WindowOptions Offscreen(const fs::path& settings = {}) {
  engine::WindowOptions options;
  options.width = 200;
  options.height = 150;
  options.hidden = true;
  options.videoDriver = "offscreen";
  options.settingsFile = settings;
  return options;
}

// A red box in front of a camera on a blue background.
void BuildScene(testing_support::TestWorld& t) {
  // The camera looks along +z, so the box lies across the centre of the frame. Box and background
  // share no channel: at the centre, red 255 with blue 0 can only be the box.
  auto* camera = t.Create("Camera")->AddComponent<engine::Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(engine::Color(0, 0, 1, 1));
  engine::GameObject* box = t.Create("Box");
  box->GetTransform().SetPosition({0, 0, 5});
  box->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::MeshFilter::Primitive::Box,
                                                        engine::Vector3(2.0f));
  auto material = std::make_shared<engine::Material>("Unlit", "Red");
  material->SetColor(engine::Color(1, 0, 0, 1));
  box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

TEST(GlWindow, RemembersItsSizeAndIgnoresABrokenSettingsFile) {
  render_testing::RenderGlobalsGuard globals;
  TempDirectory temp;
  fs::path settings = temp.path / "window.json";
  {
    std::string error;
    auto window = engine::Window::Open(Offscreen(settings), &error);
    // Only the first opening may skip. Once it has worked, a later failure is a real one, hence
    // the assertions below.
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    EXPECT_EQ(window->GetWidth(), 200);
    EXPECT_EQ(engine::Screen::GetWidth(), window->GetDrawableWidth());
    window->SetSize(320, 240);
    EXPECT_EQ(engine::Screen::GetWidth(), window->GetDrawableWidth());
  }
  {
    // The options still ask for 200 × 150, so 320 × 240 can only come from the settings file. The
    // first window has been closed by the end of its block.
    auto window = engine::Window::Open(Offscreen(settings));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetWidth(), 320);
    EXPECT_EQ(window->GetHeight(), 240);
  }
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the next window reads it. Opening must then fall back to the size in the options.
  std::ofstream(settings) << "{not json";
  auto window = engine::Window::Open(Offscreen(settings));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetWidth(), 200);
}

TEST(GlWindow, DesktopPlatformDrawsTheWorldAndGivesItBackToTheNullBackend) {
  render_testing::RenderGlobalsGuard globals;
  TempDirectory temp;
  testing_support::TestWorld t;
  BuildScene(t);
  std::string error;
  auto platform = engine::DesktopPlatform::Open(t.loop, Offscreen(), &error);
  if (!platform) GTEST_SKIP() << "no GL context: " << error;
  auto& system = t.world.GetService<engine::RenderSystem>();
  EXPECT_EQ(system.GetBackend().Name(), "opengl");
  ASSERT_TRUE(platform->PumpEvents());
  // The lowest level scales the 3D view, the highest multisamples it: the frame reaches the
  // window (on a software renderer drawn straight into it, else copied) and reads back whole.
  for (int level : {0, engine::QualitySettings::GetLevelCount() - 1}) {
    SCOPED_TRACE(level);
    engine::QualitySettings::SetQualityLevel(level);
    t.Frames(2);
    int width = 0, height = 0;
    auto pixels = platform->GetBackend().ReadFramePixels(&width, &height);
    ASSERT_EQ(width, platform->GetWindow().GetDrawableWidth());
    // Four bytes a pixel, row by row: at 200 × 150 the centre starts at (75 × 200 + 100) × 4 =
    // 60400. The byte there is red, and two further on is blue.
    std::size_t centre = (static_cast<std::size_t>(height / 2) * width + width / 2) * 4;
    EXPECT_EQ(pixels[centre], 255);
    EXPECT_EQ(pixels[centre + 2], 0);
    EXPECT_TRUE(platform->SaveScreenshot(temp.path / "shot.png"));
    EXPECT_TRUE(fs::file_size(temp.path / "shot.png") > 0);
  }
  // The world outlives the platform, so closing the platform must leave it a backend that works
  // without the GL context; the frame below runs on it.
  platform.reset();
  EXPECT_EQ(system.GetBackend().Name(), "null");
  t.Frame();  // headless again
}

// Runs only with an X display (its own ctest entry runs it under xvfb-run).
TEST(GlRealWindow, ShowsFramesAndTogglesFullscreen) {
  // An unset variable and an empty one both mean that there is no display.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
  render_testing::RenderGlobalsGuard globals;
  testing_support::TestWorld t;
  BuildScene(t);
  engine::WindowOptions options;
  options.width = 640;
  options.height = 480;
  options.videoDriver = "x11";
  std::string error;
  auto platform = engine::DesktopPlatform::Open(t.loop, options, &error);
  // With a display present, failing to open is an error and not a reason to skip.
  ASSERT_TRUE(platform) << error;
  engine::Window& window = platform->GetWindow();
  EXPECT_EQ(window.GetVideoDriver(), "x11");
  // Read back after the frames were shown, at a level drawn straight into the window on a
  // software renderer and at the multisampled one.
  for (int level : {0, engine::QualitySettings::GetLevelCount() - 1}) {
    SCOPED_TRACE(level);
    engine::QualitySettings::SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(platform->PumpEvents());
      t.Frame();
    }
    EXPECT_EQ(engine::Screen::GetWidth(), 640);
    EXPECT_EQ(engine::Screen::GetHeight(), 480);
    auto pixels = platform->GetBackend().ReadFramePixels();
    std::size_t centre = (240u * 640u + 320u) * 4u;
    // Stops the test before an empty read-back is indexed.
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[centre], 255);
  }

  window.ToggleFullscreen();
  // The window system answers a fullscreen request through events, so a few rounds of pumping and
  // drawing pass before the result is checked.
  for (int i = 0; i < 5; ++i) {
    platform->PumpEvents();
    t.Frame();
  }
  EXPECT_TRUE(window.IsFullscreen());
  EXPECT_EQ(engine::Screen::GetWidth(), window.GetDrawableWidth());
  EXPECT_GT(engine::Screen::GetWidth(), 640) << "fullscreen takes the 1280 x 720 screen";
  window.ToggleFullscreen();
  for (int i = 0; i < 5; ++i) {
    platform->PumpEvents();
    t.Frame();
  }
  EXPECT_FALSE(window.IsFullscreen());
  // Leaving fullscreen must bring back the windowed size, not keep the screen's.
  EXPECT_EQ(window.GetWidth(), 640);
}

}  // namespace
