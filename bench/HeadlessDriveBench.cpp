// The autopilot's drive of line 1 with ten computer trains on the headless fixed clock:
// how many times faster than real time it runs on one core, and the peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "game/drive/HeadlessDrive.h"

namespace {

void BM_AutopilotLine1With10Trains(benchmark::State& state) {
  Kovrail::HeadlessDrive::Options options;
  options.contentDir = (std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.autopilot = true;
  options.aiTrains = 10;
  options.quiet = true;
  double simulated = 0.0;
  double wall = 0.0;
  bool finished = true;
  for (auto _ : state) {
    const Kovrail::HeadlessDrive::Result result = Kovrail::HeadlessDrive::Run(options);
    if (!result.ran) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    simulated += result.simTime;
    wall += result.wallTime;
    finished = finished && result.finished;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["realTimeRatio"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["simSeconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["peakMemoryMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["finished"] = finished ? 1.0 : 0.0;
}
BENCHMARK(BM_AutopilotLine1With10Trains)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
