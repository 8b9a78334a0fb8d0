// The autopilot's drive of line 1 with ten computer trains on the headless fixed clock:
// how many times faster than real time it runs on one core, and the peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "app/runner/HeadlessDrive.h"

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
  // The same figures as a line of their own, for reading without the counter columns.
  char label[160];
  std::snprintf(label, sizeof label, "%.0fx real time (%.0f s simulated in %.1f s), peak %.1f MB%s",
                state.counters["realTimeRatio"].value, simulated, wall,
                static_cast<double>(usage.ru_maxrss) / 1024.0, finished ? "" : ", NOT FINISHED");
  state.SetLabel(label);
}
BENCHMARK(BM_AutopilotLine1With10Trains)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
