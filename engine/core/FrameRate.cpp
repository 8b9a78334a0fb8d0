#include "engine/core/FrameRate.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

FrameRate::FrameRate(std::size_t windowFrames, float initialFrameTime)
    : m_samples(std::max<std::size_t>(windowFrames, 1), 0.0f),
      m_initialFrameTime(initialFrameTime) {}

FrameRate::FrameRate(World&) : FrameRate() {}

void FrameRate::AddFrame(float deltaSeconds) {
  if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0f) return;
  if (m_count == m_samples.size()) m_sum -= m_samples[m_next];
  m_samples[m_next] = deltaSeconds;
  m_sum += deltaSeconds;
  m_count = std::min(m_count + 1, m_samples.size());
  m_next = (m_next + 1) % m_samples.size();
  // A running sum drifts as samples come and go; re-adding the window once per lap keeps the
  // error from accumulating over a long drive.
  if (m_next == 0) m_sum = std::accumulate(m_samples.begin(), m_samples.end(), 0.0);
}

float FrameRate::AverageFrameTime() const {
  if (m_count == 0) return m_initialFrameTime;
  return static_cast<float>(m_sum / static_cast<double>(m_count));
}

float FrameRate::FramesPerSecond() const {
  const float average = AverageFrameTime();
  return average > 0.0f ? 1.0f / average : 0.0f;
}

void FrameRate::Reset() {
  std::fill(m_samples.begin(), m_samples.end(), 0.0f);
  m_next = 0;
  m_count = 0;
  m_sum = 0.0;
}

}  // namespace engine
