/*
 * Runs a small simulation on the engine with a fixed clock and prints its totals. A shuttle moves
 * in FixedUpdate, while its Service routine waits for the stop, opens the doors, dwells and turns
 * round. The two work through shared fields: the physics steps change speed and position, and the
 * routine sets direction, target and the running flag.
 */
#include "app/kovrail/EngineDemo.h"

#include <fmt/format.h>

#include <memory>

#include "engine/app/FrameLoop.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace kovrail_app {

namespace {

// Runs between two stops 400 m apart: accelerates on physics steps, brakes before the stop,
// dwells a random time and turns back.
class DemoShuttle : public engine::Behaviour {
 public:
  int trips = 0;
  float topSpeed = 0.0f;   // km/h
  float doorsOpen = 0.0f;  // 0..1, tweened

  void Start() override { StartRoutine(Service()); }

  void FixedUpdate() override {
    const float step = engine::Time::DeltaTime();
    // The direction's sign makes this the distance left either way: at 300 m it is 100 towards the
    // stop at 400, and 300 on the way back to 0.
    const float remaining = m_target - m_position * m_direction;
    // The stopping distance v²/2a, about 116 m at the cruising speed of 16.7 m/s.
    const float brakingDistance = m_speed * m_speed / (2.0f * kDeceleration);
    if (m_running && remaining > brakingDistance)
      m_speed = std::min(m_speed + kAcceleration * step, kCruise);
    else
      m_speed = std::max(m_speed - kDeceleration * step, 0.0f);
    m_position += m_direction * m_speed * step;
    topSpeed = std::max(topSpeed, m_speed * 3.6f);
    GetTransform().SetPosition({0.0f, 0.0f, m_position});
  }

 private:
  static constexpr float kAcceleration = 1.0f;  // m/s²
  static constexpr float kDeceleration = 1.2f;  // m/s²
  static constexpr float kCruise = 16.7f;       // m/s, 60 km/h

  engine::Routine Service() {
    for (;;) {
      m_running = true;
      // The speed is also 0 at departure, so the distance test keeps the wait from ending before
      // the shuttle has left.
      co_await engine::WaitUntil{[this] { return m_speed == 0.0f && !FarFromStop(); }};
      m_running = false;
      ++trips;
      fmt::print("  t={:6.1f} s  stop {} reached at z={:6.1f} m\n", engine::Time::Elapsed(), trips,
                 m_position);
      engine::TweenManager::Instance()
          .To<float>([this] { return doorsOpen; }, [this](float v) { doorsOpen = v; }, 1.0f, 2.0f)
          .SetLink(AliveToken());
      co_await engine::WaitForSeconds{engine::Random::Range(8.0f, 15.0f)};
      // The opening tween lasts 2 s and the shortest dwell 8 s, so it no longer writes to this
      // value.
      doorsOpen = 0.0f;
      m_direction = -m_direction;
      m_target = m_direction > 0 ? 400.0f : 0.0f;
    }
  }

  bool FarFromStop() const { return std::abs(m_target - m_position * m_direction) > 5.0f; }

  float m_speed = 0.0f;     // m/s
  float m_position = 0.0f;  // metres along the line
  float m_direction = 1.0f;
  float m_target = 400.0f;
  bool m_running = false;
};

}  // namespace

// The seed settles the dwell times and the clock the frame steps, so equal arguments repeat the
// same run. framesPerSecond must be above zero.
int RunEngineDemo(double simulatedSeconds, std::uint32_t seed, float framesPerSecond) {
  engine::Random::InitState(seed);
  engine::World world;
  engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / framesPerSecond));
  auto* shuttle = world.CreateGameObject("Shuttle")->AddComponent<DemoShuttle>();
  fmt::print("Kovrail engine demo: a shuttle between two stops, {} simulated seconds\n",
             simulatedSeconds);
  loop.RunFor(simulatedSeconds);
  const auto& time = world.GetTime();
  fmt::print("done: {} frames, {} physics steps, {} trips, top speed {:.1f} km/h\n",
             time.frameCount, time.fixedStepCount, shuttle->trips, shuttle->topSpeed);
  return 0;
}

}  // namespace kovrail_app
