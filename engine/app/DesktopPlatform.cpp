/*
 * Ties a window and its OpenGL backend to a frame loop for as long as the platform object lives.
 * Construction installs the backend in the world's render system and subscribes to the loop's
 * rendering event, which swaps the buffers; destruction undoes both.
 */
#include "engine/app/DesktopPlatform.h"

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {

std::unique_ptr<DesktopPlatform> DesktopPlatform::Open(FrameLoop& loop,
                                                       const WindowOptions& options,
                                                       std::string* error) {
  std::unique_ptr<Window> window = Window::Open(options, error);
  if (!window) return nullptr;
  return std::unique_ptr<DesktopPlatform>(new DesktopPlatform(loop, std::move(window)));
}

DesktopPlatform::DesktopPlatform(FrameLoop& loop, std::unique_ptr<Window> window)
    : m_loop(loop), m_window(std::move(window)) {
  // Needs the open window, whose GL context Window::Create has already made current.
  m_backend = std::make_shared<GlRenderBackend>(loop.GetWorld());
  loop.GetWorld().GetService<RenderSystem>().SetBackend(m_backend);
  m_rendering = loop.Rendering().Subscribe([this] { ShowFrame(); });
}

DesktopPlatform::~DesktopPlatform() {
  // Unsubscribing comes first so that no frame reaches ShowFrame during teardown. The backend is
  // then released with its context current, while the window still exists.
  m_rendering.Remove();
  m_window->MakeCurrent();
  if (auto* system = m_loop.GetWorld().FindService<RenderSystem>()) system->SetBackend(nullptr);
  m_backend.reset();
}

bool DesktopPlatform::PumpEvents() {
  m_window->ProcessEvents();
  // Passed on at each pump, so a resize takes effect in the next frame.
  m_backend->SetPresentSize(m_window->GetDrawableWidth(), m_window->GetDrawableHeight());
  return !m_window->IsCloseRequested();
}

void DesktopPlatform::ShowFrame() {
  // A frame that drew nothing leaves the window showing the last one.
  if (m_backend->IsDrawing()) m_window->SwapBuffers();
}

bool DesktopPlatform::SaveScreenshot(const std::filesystem::path& file) const {
  return m_backend->SaveScreenshot(file);
}

}  // namespace engine
