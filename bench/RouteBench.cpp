// The track queries every wagon runs for both bogies every frame, and loading a line's route.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "game/route/ALSPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"

namespace {

using namespace Kovrail;

constexpr int kPoints = 20000;
constexpr float kSpacing = 5.0f;  // metres

// A gently winding line along +Z with the special kinds sprinkled in as on a real line.
RoutePointList MakeLine() {
  RoutePointList points;
  points.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    std::unique_ptr<RoutePoint> point;
    if (i % 400 == 10) {
      auto entry = std::make_unique<StationStart>();
      entry->StationId = static_cast<std::uint16_t>(i / 400 + 1);
      entry->StationLine = 1;
      point = std::move(entry);
    } else if (i % 400 == 50) {
      auto exit = std::make_unique<StationEnd>();
      exit->StationId = static_cast<std::uint16_t>(i / 400 + 1);
      point = std::move(exit);
    } else if (i % 400 == 5) {
      auto spawn = std::make_unique<SpawnPoint>();
      spawn->StationId = static_cast<std::uint16_t>(i / 400 + 1);
      spawn->Direction = true;
      point = std::move(spawn);
    } else if (i % 100 == 0) {
      point = std::make_unique<ALSPoint>();
    } else {
      point = std::make_unique<RoutePoint>();
    }
    point->Id = static_cast<std::uint16_t>(i);
    point->PrevPoint = i == 0 ? RoutePoint::None : static_cast<std::uint16_t>(i - 1);
    point->NextPoint = i == kPoints - 1 ? RoutePoint::None : static_cast<std::uint16_t>(i + 1);
    point->SetPosition({3.0f * std::sin(i * 0.01f), 0.1f * std::sin(i * 0.003f), kSpacing * i});
    points.push_back(std::move(point));
  }
  return points;
}

// One bogie running along the whole line, 0.37 m per call (about 80 km/h at 60 frames per
// second): a projection and a direction per call, as a wagon does for each bogie.
void BM_ProjectBogieAndDirection(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  Route route(MakeLine());
  const glm::vec3 direction{0, 0, 1};
  RoutePoint* start = route.Points()[1].get();
  RoutePoint* current = start;
  const float end = kSpacing * (kPoints - 2);
  float z = 0.0f;
  for (auto _ : state) {
    z += 0.37f;
    if (z > end) {
      z = 0.0f;
      current = start;
    }
    const glm::vec3 desired{0.4f, 0.0f, z};  // a little off the centre line
    const glm::vec3 position = route.GetProjectedPosition(1, desired, direction, current);
    const glm::vec3 along = route.GetDirectionVector(position, *current, direction);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(along);
  }
  state.SetLabel("projection + direction per iteration");
}
BENCHMARK(BM_ProjectBogieAndDirection);

// Reading the route file, building every point and the Route, as the game manager does at
// the start of a drive.
void BM_LoadRouteFile(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kovrail_route_bench_" + std::to_string(::getpid()) + ".json"))
                               .string();
  {
    JsonRoute saved;
    saved.Save(MakeLine());
    if (!saved.WriteFile(path)) {
      state.SkipWithError("can't write the route file");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  for (auto _ : state) {
    auto asset = JsonRoute::LoadFile(path);
    Route route(*asset);
    benchmark::DoNotOptimize(route.Points().data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadRouteFile)->Unit(benchmark::kMillisecond);

// The two halves of loading: the file's records, and the points built from them.
void BM_ReadRouteRecords(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  JsonRoute saved;
  saved.Save(MakeLine());
  const std::string text = saved.ToText();
  for (auto _ : state) benchmark::DoNotOptimize(JsonRoute::FromText(text, "bench.json"));
}
BENCHMARK(BM_ReadRouteRecords)->Unit(benchmark::kMillisecond);

void BM_BuildRoutePoints(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  JsonRoute saved;
  saved.Save(MakeLine());
  for (auto _ : state) benchmark::DoNotOptimize(saved.GetPoints());
}
BENCHMARK(BM_BuildRoutePoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
