/*
 * Hands out recorded lengths by advancing m_next, which frames before BeginDrive leave untouched.
 */
#include "app/runner/ReplayClock.h"

namespace Kovrail {

float ReplayClock::NextFrameDelta() {
  if (!m_playing || m_next >= m_frameSeconds.size()) return m_otherFrames;
  return m_frameSeconds[m_next++];
}

}  // namespace Kovrail
