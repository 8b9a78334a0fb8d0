#pragma once

#include <memory>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"

namespace testing_support {

// A fresh world stepped by a fixed clock (default 60 frames per second).
struct TestWorld {
  explicit TestWorld(float frameSeconds = 1.0f / 60.0f)
      : loop(world, std::make_unique<engine::FixedClock>(frameSeconds)) {}

  engine::GameObject* Create(const char* name = "Object") { return world.CreateGameObject(name); }
  void Frame() { loop.RunFrame(); }
  void Frames(int count) { loop.RunFrames(static_cast<std::uint64_t>(count)); }

  engine::World world;
  engine::FrameLoop loop;
};

}  // namespace testing_support
