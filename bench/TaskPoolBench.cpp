// Cost of handing work to the task pool and getting its result back on the main thread, the
// path the computer trains' route queries take every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/TaskPool.h"

namespace {

// One query queued, waited for and read: the latency floor of a round trip.
void BM_RunAndGet(benchmark::State& state) {
  engine::TaskPool pool(1);
  int value = 0;
  for (auto _ : state) {
    value = pool.Run([value] { return value + 1; }).Get();
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_RunAndGet);

// A frame's worth of queries in flight at once, each answered through a Then callback that the
// frame's pump runs.
void BM_BatchThenPump(benchmark::State& state) {
  const auto batch = static_cast<int>(state.range(0));
  engine::TaskPool pool;
  engine::TaskPool::SetMainThread();
  std::vector<engine::Task<int>> tasks;
  tasks.reserve(static_cast<std::size_t>(batch));
  long long answered = 0;
  for (auto _ : state) {
    tasks.clear();
    for (int i = 0; i < batch; ++i) {
      tasks.push_back(pool.Run([i] { return i * 3; }));
      tasks.back().Then([&answered](int v) { answered += v; });
    }
    for (const auto& task : tasks) task.Wait();
    engine::TaskPool::RunMainThreadCallbacks();
  }
  benchmark::DoNotOptimize(answered);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_BatchThenPump)->Arg(8)->Arg(64)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
