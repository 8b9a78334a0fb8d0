/*
 * Opens an SDL2 window with an OpenGL context and keeps its size, fullscreen state and vertical
 * sync in step with the settings file, the engine's screen size and the quality settings. Open
 * runs Create, which merges the remembered settings into the caller's options, starts the video
 * driver and then makes the window and context in that order. Afterwards ProcessEvents feeds SDL
 * events through HandleEvent, which updates the window's state before passing them to subscribers.
 * The windowed size is tracked apart from the current one, so that it survives a spell in
 * fullscreen.
 */
#include "engine/app/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// Lower bound for requested, remembered and later set sizes, and the minimum SDL is given for
// resizing by hand.
constexpr int kMinimumSide = 64;

void Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
}

// A variable that is set but empty counts as not set.
bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

// Wayland is asked about before X11, so a session that names both displays gets the wayland
// driver.
std::string Window::ChooseVideoDriver(const std::string& requested) {
  if (!requested.empty()) return requested;
  if (HasEnv("SDL_VIDEODRIVER")) return std::getenv("SDL_VIDEODRIVER");
  if (HasEnv("WAYLAND_DISPLAY")) return "wayland";
  if (HasEnv("DISPLAY")) return "x11";
  return "offscreen";
}

std::filesystem::path Window::DefaultSettingsFile() {
  std::filesystem::path directory = DataDirectory();
  // An empty directory is returned as it is: appending the name would give a relative path and put
  // the file in the working directory.
  return directory.empty() ? directory : directory / "window.json";
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  std::unique_ptr<Window> window(new Window());
  // When Create stops halfway, the window object is destroyed here and its destructor releases
  // whatever was already made.
  if (!window->Create(options, error)) return nullptr;
  return window;
}

bool Window::Create(const WindowOptions& requested, std::string* error) {
  // Worked on as a copy, because LoadSettings overwrites the size and fullscreen choice with the
  // remembered ones.
  WindowOptions options = requested;
  m_settingsFile = options.settingsFile;
  LoadSettings(options);
  m_driver = ChooseVideoDriver(options.videoDriver);
  // SDL reads this hint while the video subsystem starts, so it has to be set before that.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, m_driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Fail(error, Format("SDL video driver {0} does not start: {1}", m_driver, SDL_GetError()));
    return false;
  }
  // Set only after a successful start, so that the destructor's quit matches exactly one init.
  m_videoStarted = true;

  // SDL applies these attributes when it creates the window and context; set later, they would
  // have no effect on this one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Multisampling happens in the backend's own targets, so quality changes need no new window.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  m_windowedWidth = std::max(options.width, kMinimumSide);
  m_windowedHeight = std::max(options.height, kMinimumSide);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              m_windowedWidth, m_windowedHeight, flags);
  if (!m_window) {
    Fail(error, Format("SDL window does not open ({0}): {1}", m_driver, SDL_GetError()));
    return false;
  }
  SDL_SetWindowMinimumSize(m_window, kMinimumSide, kMinimumSide);
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    Fail(error, Format("No OpenGL 3.3 core context ({0}): {1}", m_driver, SDL_GetError()));
    return false;
  }
  SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  ApplyVSync();
  m_qualityChanged = QualitySettings::Changed().Subscribe([this] { ApplyVSync(); });
  // Fullscreen is entered only after the window was made at its windowed size, which leaves
  // m_windowedWidth and m_windowedHeight holding the size to come back to.
  if (options.fullscreen) SetFullscreen(true);
  UpdateScreenSize();
  return true;
}

// SaveSettings reports its failures as warnings; only an allocation failure could escape, and
// that ends the program either way.
// NOLINTNEXTLINE(bugprone-exception-escape)
Window::~Window() {
  if (m_window) SaveSettings();
  // The subscription's callback captures this window, so it ends before the context it would act
  // on is deleted. The rest goes in reverse order of creation, each step guarded because Create
  // may have stopped before it.
  m_qualityChanged.Remove();
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each value is taken on its own: a key that is missing or of the wrong kind leaves the caller's
// option standing, and the others are still read.
void Window::LoadSettings(WindowOptions& options) const {
  if (m_settingsFile.empty()) return;
  std::ifstream in(m_settingsFile);
  if (!in) return;  // first run
  std::ostringstream text;
  text << in.rdbuf();
  ReadContext context(m_settingsFile.string());
  context.SetLogging(false);
  nlohmann::json json;
  if (!JsonText::Parse(text.str(), json, context) || !json.is_object()) {
    Log::Warning(
        Format("{0}: not a window settings object; using defaults", m_settingsFile.string()));
    return;
  }
  // Sizes are limited rather than refused: a remembered width of 10 becomes 64 and one of 20000
  // becomes 16384.
  auto size = [&](const char* key, int& out) {
    if (auto it = json.find(key); it != json.end() && it->is_number_integer())
      out = std::clamp(it->get<int>(), kMinimumSide, 16384);
  };
  size("width", options.width);
  size("height", options.height);
  if (auto it = json.find("fullscreen"); it != json.end() && it->is_boolean())
    options.fullscreen = it->get<bool>();
}

void Window::SaveSettings() const {
  if (m_settingsFile.empty()) return;
  // The windowed size is written even while fullscreen, so the next run can leave fullscreen to a
  // sensible size.
  nlohmann::json json = {
      {"width", m_windowedWidth}, {"height", m_windowedHeight}, {"fullscreen", m_fullscreen}};
  std::error_code ignored;
  // A failure here needs no report of its own: the file then cannot be opened, and the stream
  // check below warns about it.
  std::filesystem::create_directories(m_settingsFile.parent_path(), ignored);
  std::ofstream out(m_settingsFile, std::ios::trunc);
  out << json.dump(2) << '\n';
  if (!out) Log::Warning(Format("{0}: window settings not saved", m_settingsFile.string()));
}

// Any positive count means an interval of one: a count of 2 still waits for a single refresh.
void Window::ApplyVSync() {
  // Xvfb and the offscreen driver refuse a swap interval; the frame then simply runs free.
  SDL_GL_SetSwapInterval(QualitySettings::GetVSyncCount() > 0 ? 1 : 0);
}

int Window::GetWidth() const {
  int width = 0;
  SDL_GetWindowSize(m_window, &width, nullptr);
  return width;
}

int Window::GetHeight() const {
  int height = 0;
  SDL_GetWindowSize(m_window, nullptr, &height);
  return height;
}

int Window::GetDrawableWidth() const {
  int width = 0;
  SDL_GL_GetDrawableSize(m_window, &width, nullptr);
  return width;
}

int Window::GetDrawableHeight() const {
  int height = 0;
  SDL_GL_GetDrawableSize(m_window, nullptr, &height);
  return height;
}

void Window::SetSize(int width, int height) {
  width = std::max(width, kMinimumSide);
  height = std::max(height, kMinimumSide);
  // In fullscreen the remembered windowed size stays as it was.
  if (!m_fullscreen) {
    m_windowedWidth = width;
    m_windowedHeight = height;
  }
  SDL_SetWindowSize(m_window, width, height);
  UpdateScreenSize();
}

void Window::SetPointerCaptured(bool captured) {
  if (captured == m_pointerCaptured) return;
  // The state changes only once SDL agrees, so after a refusal IsPointerCaptured still tells the
  // truth and a later call tries again.
  if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0) {
    Log::Warning(Format("The pointer cannot be {0}: {1}", captured ? "captured" : "released",
                        SDL_GetError()));
    return;
  }
  m_pointerCaptured = captured;
}

void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == m_fullscreen) return;
  if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(
        Format("Fullscreen cannot be {0}: {1}", fullscreen ? "entered" : "left", SDL_GetError()));
    return;
  }
  // Updated before the resize events of this switch are polled, so HandleEvent does not record the
  // desktop's size as the windowed one.
  m_fullscreen = fullscreen;
  if (!fullscreen) SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
  UpdateScreenSize();
}

void Window::UpdateScreenSize() { Screen::SetResolution(GetDrawableWidth(), GetDrawableHeight()); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(m_window); }

void Window::ProcessEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void Window::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      m_closeRequested = true;
      break;
    case SDL_WINDOWEVENT:
      // This leaves only the switch: events of other windows change nothing here but still reach
      // the subscribers below.
      if (event.window.windowID != SDL_GetWindowID(m_window)) break;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) m_closeRequested = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (!m_fullscreen) {
          m_windowedWidth = event.window.data1;
          m_windowedHeight = event.window.data2;
        }
        UpdateScreenSize();
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      bool altEnter = key.sym == SDLK_RETURN && (key.mod & KMOD_ALT);
      // Key repeats are ignored, since holding F11 would otherwise keep switching back and forth.
      if (!event.key.repeat && (key.sym == SDLK_F11 || altEnter)) ToggleFullscreen();
      break;
    }
    default:
      break;
  }
  // Raised after the window's own handling, so subscribers to a resize already see the new screen
  // size.
  m_eventReceived.Raise(event);
}

}  // namespace engine
