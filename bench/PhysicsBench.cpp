// Costs of the physics queries and of the trigger pass in a line-sized scene: platforms and
// light zones along a straight track, and trains of box wagons running through them.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;

// Builds a straight track inside a private World and times queries and trigger updates against it.
// The constructor lays the static platforms and light zones and keeps the wagons' colliders in
// trains; each benchmark makes its own Line, fetches that world's PhysicsWorld and moves wagons by
// writing their transforms. No frame loop runs, so trigger work happens only where UpdateTriggers
// is called. With 40 wagons, 20 stations make 20 * 5 + 40 = 140 colliders and 60 stations make
// 340.
struct Line {
  explicit Line(int stations, int wagons) {
    engine::Log::SetConsoleEnabled(false);
    for (int i = 0; i < stations; ++i) {
      float z = i * 1500.0f;
      Add("Platform", {4, 0.5f, z}, {3, 1, 160}, false)->GetGameObject().SetTag("Platform");
      // Zones are 100 long and 100 apart, so they join end to end: around z = 1500 they run from
      // 1250 to 1650.
      for (int zone = 0; zone < 4; ++zone)
        Add("LightZone", {0, 2, z - 200 + zone * 100}, {6, 5, 100}, true);
    }
    // A 20 m wagon every 21 m leaves a 1 m gap, and 40 of them reach z = 819.
    for (int i = 0; i < wagons; ++i)
      trains.push_back(Add("Wagon", {0, 2, i * 21.0f}, {3, 4, 20}, false));
  }
  BoxCollider* Add(const char* name, glm::vec3 position, glm::vec3 size, bool trigger) {
    GameObject* object = world.CreateGameObject(name);
    object->GetTransform().SetPosition(position);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
  }
  engine::World world;
  // Borrowed pointers: the objects belong to world, so they hold only while nothing destroys the
  // wagons.
  std::vector<BoxCollider*> trains;
};

// The wagons stand still here, so this is the plain query cost.
void OverlapSphereDoorProbe(benchmark::State& state) {
  Line line(static_cast<int>(state.range(0)), 40);
  auto& physics = line.world.GetService<engine::PhysicsWorld>();
  engine::Collider* found[10];
  float z = 0;
  for (auto _ : state) {
    int count = physics.OverlapSphere({2.4f, 1, z}, 0.5f, engine::LayerMask::All(),
                                      engine::QueryTriggers::Include, found, 10);
    benchmark::DoNotOptimize(count);
    z += 7.0f;
    // The probe wraps after 30000, around station 20, for both arguments. The 60-station run
    // therefore probes the same stretch, and its extra cost comes from colliders further along.
    if (z > 30000) z = 0;
  }
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}
BENCHMARK(OverlapSphereDoorProbe)->Arg(20)->Arg(60);

void TriggerStepWithMovingTrains(benchmark::State& state) {
  Line line(static_cast<int>(state.range(0)), 40);
  auto& physics = line.world.GetService<engine::PhysicsWorld>();
  float offset = 0;
  for (auto _ : state) {
    offset += 0.5f;  // 90 km/h at 50 steps per second
    // Each position is computed afresh from index and offset, so the spacing can't drift: wagon 3
    // at offset 0.5 is at 63.5.
    for (std::size_t i = 0; i < line.trains.size(); ++i)
      line.trains[i]->GetTransform().SetPosition({0, 2, i * 21.0f + offset});
    physics.UpdateTriggers();
  }
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
  state.counters["contacts"] = static_cast<double>(physics.TriggerContactCount());
}
BENCHMARK(TriggerStepWithMovingTrains)->Arg(20)->Arg(60);

// Most trains stand at stations: the step should cost about what the few movers cost.
void TriggerStepWithMostTrainsStanding(benchmark::State& state) {
  Line line(static_cast<int>(state.range(0)), 40);
  auto& physics = line.world.GetService<engine::PhysicsWorld>();
  float offset = 0;
  for (auto _ : state) {
    offset += 0.5f;
    // A stride of 8 moves wagons 0, 8, 16, 24 and 32: 5 of the 40.
    for (std::size_t i = 0; i < line.trains.size(); i += 8)
      line.trains[i]->GetTransform().SetPosition({0, 2, i * 21.0f + offset});
    physics.UpdateTriggers();
  }
  state.counters["contacts"] = static_cast<double>(physics.TriggerContactCount());
}
BENCHMARK(TriggerStepWithMostTrainsStanding)->Arg(20)->Arg(60);

// A door probe after every move of the trains, as passengers ask each frame.
void OverlapSphereWhileTrainsMove(benchmark::State& state) {
  Line line(20, 40);
  auto& physics = line.world.GetService<engine::PhysicsWorld>();
  engine::Collider* found[10];
  float offset = 0;
  for (auto _ : state) {
    offset += 0.5f;
    for (std::size_t i = 0; i < line.trains.size(); ++i)
      line.trains[i]->GetTransform().SetPosition({0, 2, i * 21.0f + offset});
    // The probe keeps level with wagon 0, whose z is the offset itself. UpdateTriggers isn't
    // called, so the time covers the moves and the query alone.
    int count = physics.OverlapSphere({2.4f, 1, offset}, 0.5f, engine::LayerMask::All(),
                                      engine::QueryTriggers::Include, found, 10);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(OverlapSphereWhileTrainsMove);

}  // namespace

BENCHMARK_MAIN();
