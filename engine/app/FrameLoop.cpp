/*
 * Steps a world frame by frame and offers ways to run many frames: by count, until a condition
 * holds, or for a span of world time. They all go through RunFrame, which asks the clock first,
 * because the world's time and the frame rate service are fed with that length before anything
 * else runs.
 */
#include "engine/app/FrameLoop.h"

#include "engine/core/FrameRate.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"

namespace engine {

FrameLoop::FrameLoop(World& world, std::unique_ptr<Clock> clock)
    : m_world(world), m_clock(std::move(clock)) {}

void FrameLoop::RunFrame() {
  const float frameSeconds = m_clock->NextFrameDelta();
  m_world.AdvanceClock(frameSeconds);
  m_world.GetService<FrameRate>().AddFrame(frameSeconds);
  m_world.GetService<InputSystem>().BeginFrame();  // what was fed during the last frame shows now
  while (m_world.BeginFixedStep()) {
    m_world.RunFixedUpdate();
    m_world.EndFixedStep();
  }
  TaskPool::RunMainThreadCallbacks();
  m_world.RunUpdate();
  const TimeState& time = m_world.GetTime();
  m_world.GetService<TweenManager>().Update(time.deltaTime, time.unscaledDeltaTime);
  m_world.RunLateUpdate();
  m_world.GetService<RenderSystem>().RenderFrame();  // draws, or culls only when headless
  m_rendering.Raise();
  m_world.RunEndOfFrame();
  m_world.FlushDestroyed();
}

void FrameLoop::RunFrames(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) RunFrame();
}

// The condition is tested before each frame and once more after the last, so one that already
// holds runs no frame.
bool FrameLoop::RunUntil(const std::function<bool()>& condition, std::uint64_t maxFrames) {
  for (std::uint64_t i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    RunFrame();
  }
  return condition();
}

void FrameLoop::RunFor(double seconds) {
  // Falling short of the target by under a nanosecond counts as reached, so rounding in the summed
  // time adds no extra frame.
  double end = m_world.GetTime().unscaledTime + seconds - 1e-9;
  while (m_world.GetTime().unscaledTime < end) RunFrame();
}

}  // namespace engine
