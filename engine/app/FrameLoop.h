#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/app/Clock.h"
#include "engine/core/Event.h"

namespace engine {

class World;

// Runs frames of a world in the engine's order:
//   clock → physics steps (FixedUpdate, triggers, step routines) → task callbacks →
//   Update and frame routines → tweens → LateUpdate → render → end-of-frame routines →
//   deferred destruction.
class FrameLoop {
 public:
  FrameLoop(World& world, std::unique_ptr<Clock> clock);

  void RunFrame();
  void RunFrames(std::uint64_t count);
  // Runs until the condition holds (checked after each frame) or maxFrames ran; returns
  // whether the condition was met.
  bool RunUntil(const std::function<bool()>& condition, std::uint64_t maxFrames);
  // Runs frames until the world's unscaled time has advanced by the given seconds.
  void RunFor(double seconds);

  // Drawing happens here; headless runs draw nothing.
  Event<>& Rendering() { return m_rendering; }
  World& GetWorld() { return m_world; }
  Clock& GetClock() { return *m_clock; }

 private:
  World& m_world;
  std::unique_ptr<Clock> m_clock;
  Event<> m_rendering;
};

}  // namespace engine
