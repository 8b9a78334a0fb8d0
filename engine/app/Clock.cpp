/*
 * Measures real frame lengths on the steady clock; the first call returns zero, having no earlier
 * frame.
 */
#include "engine/app/Clock.h"

namespace engine {

float RealClock::NextFrameDelta() {
  auto now = std::chrono::steady_clock::now();
  if (!m_started) {
    m_started = true;
    m_last = now;
    return 0.0f;
  }
  float seconds = std::chrono::duration<float>(now - m_last).count();
  m_last = now;
  return seconds;
}

}  // namespace engine
