#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/app/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_testing {

// A world drawn by the OpenGL backend in a hidden window of SDL's offscreen driver (GL
// through EGL, no display needed). Skips the test, with the reason, when no GL 3.3 context
// can be made. The frame is read back at the screen size the test sets (default 160 × 120).
class GlRenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    engine::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.videoDriver = "offscreen";
    world = std::make_unique<RenderedWorld>();  // remembers the screen size to restore
    std::string error;
    window = engine::Window::Open(options, &error);
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    engine::Screen::SetResolution(kWidth, kHeight);
    backend = std::make_shared<engine::GlRenderBackend>(world->t.world);
    world->System().SetBackend(backend);
  }

  void TearDown() override {
    if (world) world->System().SetBackend(nullptr);
    backend.reset();  // GL objects go while the context lives
    world.reset();
    window.reset();
  }

  // Draws one frame and reads it back.
  void Draw() {
    world->t.Frame();
    pixels = backend->ReadFramePixels(&frameWidth, &frameHeight);
  }

  // A pixel of the last frame, (0, 0) at the bottom left.
  glm::ivec4 Pixel(int x, int y) const {
    std::size_t at = (static_cast<std::size_t>(y) * frameWidth + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }
  glm::ivec4 Centre() const { return Pixel(frameWidth / 2, frameHeight / 2); }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<RenderedWorld> world;
  std::shared_ptr<engine::GlRenderBackend> backend;
  std::vector<std::uint8_t> pixels;
  int frameWidth = 0;
  int frameHeight = 0;
};

}  // namespace render_testing
