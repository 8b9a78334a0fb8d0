/*
 * Sets the quit flag before raising the event, so a handler that calls Quit again returns at once.
 */
#include "engine/core/Application.h"

namespace engine {

void Application::Quit() {
  if (m_quitRequested) return;
  m_quitRequested = true;
  m_quitRequestedEvent.Raise();
}

}  // namespace engine
