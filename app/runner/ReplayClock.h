#pragma once

#include <cstddef>
#include <vector>

#include "engine/app/Clock.h"

namespace Kovrail {

// The clock of a replayed drive that ran on the real clock: the recorded length of each
// frame from the drive's start on, and a fixed length before it (loading) and after it.
class ReplayClock final : public engine::Clock {
 public:
  ReplayClock(std::vector<float> frameSeconds, float otherFrames)
      : m_frameSeconds(std::move(frameSeconds)), m_otherFrames(otherFrames) {}
  // From the next frame on, the recorded lengths are handed out.
  void BeginDrive() {
    m_next = 0;
    m_playing = true;
  }
  float NextFrameDelta() override;

 private:
  std::vector<float> m_frameSeconds;
  float m_otherFrames;
  std::size_t m_next = 0;
  bool m_playing = false;
};

}  // namespace Kovrail
