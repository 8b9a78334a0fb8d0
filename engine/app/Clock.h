#pragma once

#include <chrono>

namespace engine {

// Where a frame's length comes from: the wall clock for the window, a fixed length for
// headless runs (the same inputs then give the same drive, frame for frame).
class Clock {
 public:
  virtual ~Clock() = default;
  // Unscaled length of the frame about to run, in seconds.
  virtual float NextFrameDelta() = 0;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(float frameSeconds = 1.0f / 60.0f) : m_frameSeconds(frameSeconds) {}
  float NextFrameDelta() override { return m_frameSeconds; }
  float FrameSeconds() const { return m_frameSeconds; }

 private:
  float m_frameSeconds;
};

class RealClock final : public Clock {
 public:
  float NextFrameDelta() override;

 private:
  std::chrono::steady_clock::time_point m_last{};
  bool m_started = false;
};

}  // namespace engine
