// The autopilot's drive of line 1 with ten computer trains on the headless fixed clock:
// how many times faster than real time it runs on one core, the peak memory, and the
// allocations per warm frame (every frame after the first ten seconds) and how many warm
// frames allocate at all. KOVRAIL_ALLOCATION_STACKS=1 lists where warm frames allocate. The
// count ends with the line: paying the reward, saving it and showing the end window are the
// drive's end, like its tear-down, not frames of driving. The program fails (exit status 1)
// when a warm frame allocates: ctest runs it so that allocations cannot creep back.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "app/runner/HeadlessDrive.h"
#include "bench/AllocationCounter.h"
#include "game/drive/GameManager.h"

namespace {

// Frames of first-time work (pools filling, buffers growing to their size): 10 s.
constexpr std::uint64_t kWarmUpFrames = 600;

// Allocations of warm frames over all runs; main fails when there are any.
std::uint64_t g_warmAllocations = 0;

void BM_AutopilotLine1With10Trains(benchmark::State& state) {
  Kovrail::HeadlessDrive::Options options;
  options.contentDir = (std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.autopilot = true;
  options.aiTrains = 10;
  options.quiet = true;
  double simulated = 0.0;
  double wall = 0.0;
  bool finished = true;
  // Allocations between the end of the warm-up and the end of the last frame.
  std::uint64_t warmFrames = 0;
  std::uint64_t warmAllocations = 0;
  std::uint64_t countAtWarm = 0;
  std::uint64_t countAtLast = 0;
  std::uint64_t lastFrame = 0;
  std::uint64_t allocatingFrames = 0;
  options.afterFrame = [&](std::uint64_t frame) {
    if (frame < kWarmUpFrames) return;
    if (GameManager::Instance && GameManager::Instance->RouteFinished) return;
    const std::uint64_t count = AllocationCounter::Count();
    if (frame == kWarmUpFrames) {
      countAtWarm = count;
      AllocationCounter::Record(true);
    } else if (count != countAtLast) {
      ++allocatingFrames;
    }
    countAtLast = count;
    lastFrame = frame;
    AllocationCounter::KeepStacks();
  };
  for (auto _ : state) {
    lastFrame = 0;
    const Kovrail::HeadlessDrive::Result result = Kovrail::HeadlessDrive::Run(options);
    AllocationCounter::DropStacks();  // the drive's end and tear-down are not counted
    AllocationCounter::Record(false);
    if (!result.ran) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    if (lastFrame > kWarmUpFrames) {
      warmFrames += lastFrame - kWarmUpFrames;
      warmAllocations += countAtLast - countAtWarm;
    }
    g_warmAllocations = warmAllocations;
    simulated += result.simTime;
    wall += result.wallTime;
    finished = finished && result.finished;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double allocationsPerFrame =
      warmFrames > 0 ? static_cast<double>(warmAllocations) / static_cast<double>(warmFrames) : 0.0;
  state.counters["realTimeRatio"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["simSeconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["peakMemoryMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["finished"] = finished ? 1.0 : 0.0;
  state.counters["allocs_per_warm_frame"] = allocationsPerFrame;
  state.counters["warm_allocs"] = static_cast<double>(warmAllocations);
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  // The same figures as a line of their own, for reading without the counter columns.
  char label[200];
  std::snprintf(
      label, sizeof label,
      "%.0fx real time (%.0f s simulated in %.1f s), peak %.1f MB, %llu allocations in "
      "%llu warm frames (%llu of them allocate)%s",
      state.counters["realTimeRatio"].value, simulated, wall,
      static_cast<double>(usage.ru_maxrss) / 1024.0,
      static_cast<unsigned long long>(warmAllocations), static_cast<unsigned long long>(warmFrames),
      static_cast<unsigned long long>(allocatingFrames), finished ? "" : ", NOT FINISHED");
  state.SetLabel(label);
  AllocationCounter::PrintStacks();
}
BENCHMARK(BM_AutopilotLine1With10Trains)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_warmAllocations > 0) {
    std::fprintf(stderr,
                 "%llu allocations in warm frames, where there must be none "
                 "(KOVRAIL_ALLOCATION_STACKS=1 lists where they come from)\n",
                 static_cast<unsigned long long>(g_warmAllocations));
    return 1;
  }
  return 0;
}
