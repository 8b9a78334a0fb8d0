#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Window.h"
#include "engine/core/Event.h"

namespace engine {

class FrameLoop;
class GlRenderBackend;

// What a desktop run adds to a world's frame loop: the window, the OpenGL backend in the
// world's render system, and showing each drawn frame. Headless runs never make one and
// keep the null backend. Typical use:
//   auto platform = DesktopPlatform::Open(loop, options, &error);
//   while (platform->PumpEvents()) loop.RunFrame();
class DesktopPlatform {
 public:
  // Null with the reason in `error` when no window or GL context can be made.
  static std::unique_ptr<DesktopPlatform> Open(FrameLoop& loop, const WindowOptions& options,
                                               std::string* error = nullptr);
  // Puts the null backend back into the world before the GL context goes.
  ~DesktopPlatform();
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  // Reads the window's events; false once the player closed the window.
  bool PumpEvents();
  Window& GetWindow() { return *m_window; }
  GlRenderBackend& GetBackend() { return *m_backend; }
  // Writes the frame last shown to a PNG file.
  bool SaveScreenshot(const std::filesystem::path& file) const;

 private:
  DesktopPlatform(FrameLoop& loop, std::unique_ptr<Window> window);
  void ShowFrame();

  FrameLoop& m_loop;
  std::unique_ptr<Window> m_window;
  std::shared_ptr<GlRenderBackend> m_backend;
  Subscription m_rendering;
};

}  // namespace engine
