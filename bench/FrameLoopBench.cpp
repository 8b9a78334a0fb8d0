// One frame of the engine loop under a load of idle behaviours and running routines, and
// filling a pool with copies of one sample.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/assets/InstanceCopier.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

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

// A pooled object: it has per-frame work while active, but most of the pool sits inactive.
struct Pooled : engine::Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++updates; }
};

// Waits on one kind of thing each, most of them for something that is rarely due.
struct MixedWaiter : engine::Behaviour {
  int kind = 0;
  int wakeups = 0;
  engine::Routine Wait() {
    for (;;) {
      ++wakeups;
      switch (kind % 5) {
        case 0:
          co_await engine::WaitForSeconds{30.0};
          break;
        case 1:
          co_await engine::WaitForSecondsRealtime{45.0};
          break;
        case 2:
          co_await engine::WaitForEndOfFrame{};
          break;
        case 3:
          co_await engine::WaitForFixedUpdate{};
          break;
        default:
          co_await engine::WaitUntil{[this] { return wakeups < 0; }};
          break;
      }
    }
  }
  void Start() override { StartRoutine(Wait()); }
};

// The line scenes' shape: a large pool of inactive objects with behaviours, a few active
// ones, and routines spread over every kind of wait.
void BM_FrameWithInactivePoolAndMixedWaits(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const int pooledCount = static_cast<int>(state.range(0));
  const int routineCount = static_cast<int>(state.range(1));
  engine::World world;
  engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f));
  std::vector<engine::GameObject*> pool;
  for (int i = 0; i < pooledCount; ++i) {
    pool.push_back(world.CreateGameObject("pooled"));
    pool.back()->AddComponent<Pooled>();
    pool.back()->AddComponent<Idle>();
  }
  for (int i = 0; i < routineCount; ++i)
    world.CreateGameObject("waiter")->AddComponent<MixedWaiter>()->kind = i;
  loop.RunFrames(2);  // past Start
  for (int i = 0; i < pooledCount; ++i)
    if (i % 20 != 0) pool[static_cast<std::size_t>(i)]->SetActive(false);
  for (auto _ : state) loop.RunFrame();
  state.counters["behaviours"] = static_cast<double>(world.BehaviourCount());
  state.counters["routines"] = static_cast<double>(world.Routines().RunningCount());
}
BENCHMARK(BM_FrameWithInactivePoolAndMixedWaits)->Args({5000, 2000})->Unit(benchmark::kMicrosecond);

// A passenger-sized sample: a root and a few parts with colliders. Arg 1 copies with one
// InstanceCopier, arg 0 with a fresh Instantiate per copy.
void BM_CopiesOfOneSample(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const bool shared = state.range(0) != 0;
  engine::World world;
  engine::GameObject* sample = world.CreateGameObject("sample");
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* part = world.CreateGameObject("part");
    part->GetTransform().SetParent(&sample->GetTransform());
    part->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
  }
  engine::GameObject* holder = world.CreateGameObject("holder");
  holder->SetActive(false);
  constexpr int kCopies = 100;
  for (auto _ : state) {
    if (shared) {
      engine::InstanceCopier copier(*sample);
      for (int i = 0; i < kCopies; ++i)
        benchmark::DoNotOptimize(
            copier.Instantiate(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), holder));
    } else {
      for (int i = 0; i < kCopies; ++i)
        benchmark::DoNotOptimize(
            engine::Instantiate(*sample, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), holder));
    }
    state.PauseTiming();
    for (engine::Transform* copy :
         std::vector<engine::Transform*>(holder->GetTransform().GetChildren()))
      world.DestroyImmediate(&copy->GetGameObject());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCopies);
}
BENCHMARK(BM_CopiesOfOneSample)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
