#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Event.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Kovrail";
  // Window size in screen coordinates; a remembered size wins over these.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  // A window nobody sees (tests, benchmarks); it still has a working GL context.
  bool hidden = false;
  // SDL video driver; empty picks one (see Window::ChooseVideoDriver).
  std::string videoDriver;
  // Where the size and fullscreen state are remembered between runs; empty remembers nothing.
  std::filesystem::path settingsFile;
};

// The desktop window with its OpenGL 3.3 core context (through SDL2; GL calls go through
// libepoxy). Keeps engine::Screen at the size of its drawable, applies the quality
// settings' vertical sync, toggles fullscreen on F11 and Alt+Enter, and remembers its size
// in a small settings file. Only desktop runs make one: headless runs never start SDL.
class Window {
 public:
  // Null with the reason in `error` when SDL, the window or the GL context cannot be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();  // NOLINT(bugprone-exception-escape): see Window.cpp
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The driver named by the caller, else $SDL_VIDEODRIVER, else x11 or wayland when a
  // display is named in the environment, else "offscreen" (GL through EGL, no display).
  static std::string ChooseVideoDriver(const std::string& requested);
  // "window.json" in the game's data directory; empty when there is none.
  static std::filesystem::path DefaultSettingsFile();

  const std::string& GetVideoDriver() const { return m_driver; }
  int GetWidth() const;
  int GetHeight() const;
  // Pixels of the GL drawable (differs from the window size on high-density screens).
  int GetDrawableWidth() const;
  int GetDrawableHeight() const;
  void SetSize(int width, int height);
  bool IsFullscreen() const { return m_fullscreen; }
  // Desktop-sized borderless fullscreen; switching back restores the windowed size.
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
  // Relative mouse mode: the cursor is hidden and held in the window, motion still arrives.
  void SetPointerCaptured(bool captured);
  bool IsPointerCaptured() const { return m_pointerCaptured; }

  void MakeCurrent();
  void SwapBuffers();

  // Reads every pending SDL event: handles the window's own (resize, close, fullscreen
  // keys) and passes each on to EventReceived (input, overlays).
  void ProcessEvents();
  // Handles one event as ProcessEvents does.
  void HandleEvent(const SDL_Event& event);
  bool IsCloseRequested() const { return m_closeRequested; }
  Event<const SDL_Event&>& EventReceived() { return m_eventReceived; }

  // Writes the windowed size and fullscreen state to the settings file (also done on close).
  void SaveSettings() const;

 private:
  Window() = default;
  bool Create(const WindowOptions& options, std::string* error);
  void LoadSettings(WindowOptions& options) const;
  void ApplyVSync();
  void UpdateScreenSize();

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  bool m_videoStarted = false;
  std::string m_driver;
  std::filesystem::path m_settingsFile;
  bool m_fullscreen = false;
  bool m_pointerCaptured = false;
  int m_windowedWidth = 0;  // the size to remember and to come back to from fullscreen
  int m_windowedHeight = 0;
  bool m_closeRequested = false;
  Event<const SDL_Event&> m_eventReceived;
  Subscription m_qualityChanged;
};

}  // namespace engine
