#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class World;

// Frame-rate counter: the average frame time over the most recent frames (a window of a fixed
// number of frames, 60 by default, about one second at the usual frame rate). The app's frame
// loop feeds its world's counter (world.GetService<FrameRate>()) once per frame with the
// unscaled frame time, so the average is real time even while the game's time scale is 0;
// consumers such as the passenger population use it as a per-frame time budget. Main thread
// only.
class FrameRate {
 public:
  static constexpr std::size_t kDefaultWindowFrames = 60;
  // Reported until the first frame arrives, so a budget taken on the first frame is sensible.
  static constexpr float kDefaultFrameTime = 1.0f / 60.0f;

  // A window of 0 frames is taken as 1.
  explicit FrameRate(std::size_t windowFrames = kDefaultWindowFrames,
                     float initialFrameTime = kDefaultFrameTime);

  // A world's counter, with the default window.
  explicit FrameRate(World& world);

  // Adds one frame's duration in seconds. Negative and non-finite values are ignored.
  void AddFrame(float deltaSeconds);

  // Seconds; the mean of the frames in the window, or the initial frame time before any frame.
  float AverageFrameTime() const;
  // 1 / AverageFrameTime(); 0 while the average is 0.
  float FramesPerSecond() const;

  std::size_t SampleCount() const { return m_count; }
  std::size_t WindowFrames() const { return m_samples.size(); }

  // Forgets every frame, e.g. after a load hitch that should not count toward the average.
  void Reset();

 private:
  std::vector<float> m_samples;  // ring buffer
  std::size_t m_next = 0;
  std::size_t m_count = 0;
  double m_sum = 0.0;
  float m_initialFrameTime;
};

}  // namespace engine
