// One frame of the engine loop under a load of idle behaviours and running routines.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/FrameLoop.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

struct Idle : engine::Behaviour {};

struct Waiter : engine::Behaviour {
  int wakeups = 0;
  engine::Routine Tick() {
    for (;;) {
      ++wakeups;
      co_await engine::WaitForNextFrame{};
    }
  }
  void Start() override { StartRoutine(Tick()); }
};

void BM_FrameWithIdleBehavioursAndRoutines(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const int idleCount = static_cast<int>(state.range(0));
  const int routineCount = static_cast<int>(state.range(1));
  engine::World world;
  engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f));
  for (int i = 0; i < idleCount; ++i) world.CreateGameObject("idle")->AddComponent<Idle>();
  for (int i = 0; i < routineCount; ++i) world.CreateGameObject("waiter")->AddComponent<Waiter>();
  loop.RunFrames(2);  // past Start
  for (auto _ : state) loop.RunFrame();
  state.counters["behaviours"] = static_cast<double>(world.BehaviourCount());
  state.counters["routines"] = static_cast<double>(world.Routines().RunningCount());
}
BENCHMARK(BM_FrameWithIdleBehavioursAndRoutines)
    ->Args({10000, 1000})
    ->Args({1000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
