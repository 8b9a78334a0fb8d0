// Cost of stepping the tween manager, and proof that a step allocates nothing: this program
// counts every global allocation and reports the count per Update as "allocs".
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// g++ sees the replaced new and delete inline and takes malloc/free inside them for a
// mismatched pair; they are the matching pair here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Ease;
using engine::TweenManager;

// Endless float tweens with update callbacks, so they are still running after any step.
void BM_UpdateRunningTweens(benchmark::State& state) {
  TweenManager tweens;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<float> values(count, 0.0f);
  float sink = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    float* value = &values[i];
    tweens
        .To<float>([value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
                   0.5f + 0.001f * static_cast<float>(i))
        .SetLoops(-1)
        .SetEase(Ease::InOutSine)
        .OnUpdate([&sink] { sink += 1.0f; });
  }
  tweens.Update(0.016f, 0.016f);  // settles the manager's reusable buffers
  const long long before = g_allocations.load();
  for (auto _ : state) {
    tweens.Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateRunningTweens)->Arg(10)->Arg(100)->Arg(1000);

// Endless sequences of two tweens and a callback, like blinking lamps.
void BM_UpdateRunningSequences(benchmark::State& state) {
  TweenManager tweens;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<float> values(count, 0.0f);
  int passes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    float* value = &values[i];
    auto get = [value] { return *value; };
    auto set = [value](float v) { *value = v; };
    tweens.CreateSequence()
        .Append(tweens.To<float>(get, set, 1.0f, 0.125f))
        .Append(tweens.To<float>(get, set, 0.0f, 0.125f))
        .AppendCallback([&passes] { ++passes; })
        .SetLoops(-1);
  }
  tweens.Update(0.016f, 0.016f);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    tweens.Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateRunningSequences)->Arg(10)->Arg(100)->Arg(1000);

// A short fade created, played to its end and removed: the cost of a fire-and-forget tween.
void BM_CreatePlayAndRemove(benchmark::State& state) {
  TweenManager tweens;
  float value = 0.0f;
  for (auto _ : state) {
    tweens.To<float>([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.05f);
    for (int frame = 0; frame < 4; ++frame) tweens.Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_CreatePlayAndRemove);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
