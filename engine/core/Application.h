#pragma once

#include "engine/core/Event.h"

namespace engine {

class World;

// The running program as a whole, as the game sees it (a per-world service): the game asks
// to quit, and whatever runs the frames (the desktop loop, a test) ends at the next chance.
class Application {
 public:
  explicit Application(World&) {}

  // Raises QuitRequested on the first call only; the frame that asked finishes.
  void Quit();
  bool IsQuitRequested() const { return m_quitRequested; }
  Event<>& QuitRequested() { return m_quitRequestedEvent; }

 private:
  bool m_quitRequested = false;
  Event<> m_quitRequestedEvent;
};

}  // namespace engine
