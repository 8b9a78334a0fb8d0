#pragma once

#include <cstdint>

namespace engine {

// The clock values of one world. Times in seconds.
struct TimeState {
  double time = 0.0;          // scaled time since the world started
  double unscaledTime = 0.0;  // real (or fixed-clock) time since the world started
  double fixedTime = 0.0;     // scaled time of the last physics step
  float deltaTime = 0.0f;     // scaled length of this frame (the step length inside FixedUpdate)
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the physics catches up on
  std::uint64_t frameCount = 0;
  std::uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

// Class-level access to the clock of World::Current(), for game code; World::GetTime()
// reads the clock of a given world.
class Time {
 public:
  // Inside FixedUpdate this is the fixed step length, as game code expects.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static double Elapsed();
  static double UnscaledElapsed();
  static double FixedElapsed();
  static float TimeScale();
  // 0 stops scaled time and runs no physics step; unscaled time goes on.
  static void SetTimeScale(float scale);
  static std::uint64_t FrameCount();
  static bool InFixedStep();
};

}  // namespace engine
