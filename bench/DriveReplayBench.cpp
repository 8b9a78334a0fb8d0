// The replay of a recorded drive: the autopilot's drive of line 1 with ten computer trains
// (about 16 minutes of game time) is recorded once, then replayed headless on the fixed
// clock, as `kovrail --headless --replay FILE` does; the figure is the replay's wall time
// (the target is under 3 s in a release build), and whether it was identical.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/runner/HeadlessDrive.h"

namespace {

namespace fs = std::filesystem;

void BM_ReplayLine1With10Trains(benchmark::State& state) {
  const fs::path record =
      fs::temp_directory_path() / ("kovrail-replay-bench-" + std::to_string(::getpid()) + ".kvrec");
  Kovrail::HeadlessDrive::Options options;
  options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.autopilot = true;
  options.aiTrains = 10;
  options.seed = 7;
  options.quiet = true;
  options.recordPath = record.string();
  const Kovrail::HeadlessDrive::Result recorded = Kovrail::HeadlessDrive::Run(options);
  if (!recorded.ran || !recorded.finished) {
    state.SkipWithError(recorded.ran ? "the recorded drive did not finish"
                                     : recorded.error.c_str());
    return;
  }
  Kovrail::HeadlessDrive::Options replay;
  replay.contentDir = options.contentDir;
  replay.quiet = true;
  replay.replayPath = record.string();
  double wall = 0.0;
  double simulated = 0.0;
  bool identical = true;
  for (auto _ : state) {
    const Kovrail::HeadlessDrive::Result result = Kovrail::HeadlessDrive::Run(replay);
    if (!result.ran) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    wall += result.wallTime;
    simulated += result.simTime;
    identical = identical && result.identical;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["replaySeconds"] = wall / iterations;
  state.counters["identical"] = identical ? 1.0 : 0.0;
  char label[160];
  std::snprintf(label, sizeof label, "%.0f s of game time replayed in %.2f s, %s, record %ju bytes",
                simulated / iterations, wall / iterations, identical ? "identical" : "DIFFERENT",
                static_cast<std::uintmax_t>(fs::file_size(record)));
  state.SetLabel(label);
  std::error_code ignored;
  fs::remove(record, ignored);
}
BENCHMARK(BM_ReplayLine1With10Trains)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
