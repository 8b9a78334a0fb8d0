// One frame of a drive: the player's train and twenty computer trains of five cars each,
// built from the authored content, running round a ring line. Each frame runs the trains'
// systems on the physics steps it contains and moves every wagon along the track.
// Nothing is drawn, as in a headless drive: culling for cameras that nobody looks through is
// not a train's work. Allocations are counted by replacing the global operator new: a warm
// frame makes none (KOVRAIL_ALLOCATION_STACKS=1 lists where it does).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/core/ActiveDrive.h"
#include "game/core/ITrainARS.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/TrainData.h"
#include "game/train/TrainSpawner.h"

namespace {

// Point indices are stored as 16-bit ids, so this has to stay within that range.
constexpr int kRingPoints = 4000;      // 5 m apart: a 20 km ring
constexpr float kPointSpacing = 5.0f;  // metres
constexpr int kComputerTrains = 20;
constexpr float kCruiseSpeed = 60.0f;  // km/h

// A closed ring of route points: the last one links back to the first.
Kovrail::RoutePointList Ring(int trains, std::vector<std::uint16_t>& spawnIds) {
  Kovrail::RoutePointList points;
  // Circumference over two pi: 20000 / 6.283 gives a radius of about 3183 m.
  const float radius = kRingPoints * kPointSpacing / (2.0f * 3.14159265f);
  // For 21 trains this is 4000 / 21 = 190 points, or 950 m. Spawns fall at 95, 285 and so on up to
  // 3895, exactly 21 of them. Spawning at the middle of each stretch means the 10 points left over
  // by the division don't add another train.
  const int spawnEvery = kRingPoints / trains;
  for (int i = 0; i < kRingPoints; ++i) {
    const bool spawn = i % spawnEvery == spawnEvery / 2;
    std::unique_ptr<Kovrail::RoutePoint> point;
    if (spawn) {
      auto spawnPoint = std::make_unique<Kovrail::SpawnPoint>();
      spawnPoint->Direction = true;
      spawnIds.push_back(static_cast<std::uint16_t>(i));
      point = std::move(spawnPoint);
    } else {
      point = std::make_unique<Kovrail::RoutePoint>();
    }
    const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kRingPoints;
    point->SetPosition(glm::vec3(radius * std::sin(angle), 0.0f, radius * std::cos(angle)));
    point->Id = static_cast<std::uint16_t>(i);
    point->NextPoint = static_cast<std::uint16_t>((i + 1) % kRingPoints);
    // Adding the count less one, instead of subtracting one, keeps the value from going negative:
    // point 0 gets 3999.
    point->PrevPoint = static_cast<std::uint16_t>((i + kRingPoints - 1) % kRingPoints);
    points.push_back(std::move(point));
  }
  return points;
}

void BM_DriveFrameWithTwentyOneTrains(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::World world;
  engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f));
  world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
  auto& assets = world.GetService<engine::AssetDatabase>();
  assets.SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");

  engine::GameObject* holder = world.CreateGameObject("GameManager");
  holder->SetActive(false);  // never woken: the benchmark gives it its route
  auto* manager = holder->AddComponent<GameManager>();
  GameManager::Instance = manager;
  world.GetService<Kovrail::ActiveDrive>().Register(*manager);
  std::vector<std::uint16_t> spawnIds;
  manager->route = std::make_unique<Kovrail::Route>(Ring(kComputerTrains + 1, spawnIds));

  auto data = assets.Load<Kovrail::TrainData>("trains/TrainData.json");
  if (!data || data->ArcadeTrains.empty() || data->AITrains.size() < 2) {
    state.SkipWithError("trains/TrainData.json did not load");
    return;
  }
  std::vector<Kovrail::BaseTrain*> trains;
  for (std::size_t i = 0; i < spawnIds.size(); ++i) {
    const Kovrail::TrainSpawner& spawner = i == 0 ? *data->ArcadeTrains[0] : *data->AITrains[i % 2];
    auto* point =
        static_cast<Kovrail::SpawnPoint*>(manager->route->GetPointById(spawnIds[i], false, false));
    Kovrail::BaseTrain* train = spawner.CreateTrain(point);
    if (!train) {
      state.SkipWithError("a train did not spawn");
      return;
    }
    // The highest speed code, so that the supervision lets the trains cruise.
    if (auto* ars = train->GetGameObject().GetComponent<Kovrail::Systems::ITrainARS>())
      ars->SetCurrentCode(Kovrail::Signalling::ALSCode::ALS80);
    trains.push_back(train);
  }
  manager->Trains = trains;

  auto cruise = [&] {
    for (Kovrail::BaseTrain* train : trains) train->Speed = kCruiseSpeed;
  };
  for (int warm = 0; warm < 120; ++warm) {
    cruise();
    loop.RunFrame();
  }

  const std::uint64_t allocationsBefore = AllocationCounter::Count();
  AllocationCounter::Record(true);
  const std::uint64_t stepsBefore = world.GetTime().fixedStepCount;
  for (auto _ : state) {
    cruise();
    loop.RunFrame();
  }
  const std::uint64_t allocations = AllocationCounter::Count() - allocationsBefore;
  AllocationCounter::Record(false);
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["steps_per_frame"] =
      static_cast<double>(world.GetTime().fixedStepCount - stepsBefore) / frames;
  std::size_t wagons = 0;
  for (Kovrail::BaseTrain* train : trains) wagons += train->Wagons.size();
  state.counters["wagons"] = static_cast<double>(wagons);
  GameManager::Instance = nullptr;
  AllocationCounter::PrintStacks();
}
BENCHMARK(BM_DriveFrameWithTwentyOneTrains)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
