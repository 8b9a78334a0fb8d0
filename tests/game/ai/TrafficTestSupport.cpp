/*
 * Builds computer-driven trains for the traffic tests and runs the world until their behaviour can
 * be checked. The two test components are registered by name so that the prefab text given to a
 * spawner can ask for them. The run helpers advance through Step, so a new frame starts only after
 * the pending route walks have answered. The platform predicate is static and shared by all doors,
 * hence the fixture clears it both before and after a test.
 */
#include "tests/game/ai/TrafficTestSupport.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(traffic_tests::PlatformDoors, "TrafficTest.PlatformDoors", void)
KOVRAIL_REGISTER_TYPE(traffic_tests::DriverProbe, "TrafficTest.DriverProbe",
                      Kovrail::Systems::BaseSystem)

namespace traffic_tests {

void PlatformDoors::Reflect(engine::TypeBuilder<PlatformDoors>&) {}
void DriverProbe::Reflect(engine::TypeBuilder<DriverProbe>&) {}

void DriverProbe::Calculate() {
  Kovrail::BaseTrain* train = Train();
  if (!train) return;
  auto* controller = train->GetGameObject().GetComponent<Kovrail::AI::AITrainController>();
  Kovrail::HeadWagon* head = train->ActiveHeadWagon.Get();
  // A negative value marks a missing target, so it cannot be mistaken for a head wagon standing
  // exactly on its target at distance 0.
  float distance = -1.0f;
  if (controller && head && controller->TargetPoint())
    distance = glm::distance(head->GetTransform().GetPosition(), *controller->TargetPoint());
  samples.push_back({engine::Time::Elapsed(), train->Speed, distance});
}

TrafficFixture::TrafficFixture() { PlatformDoors::AtPlatform = nullptr; }

TrafficFixture::~TrafficFixture() { PlatformDoors::AtPlatform = nullptr; }

std::shared_ptr<Kovrail::TrainSpawner> TrafficFixture::MakeAISpawner(bool withDriver, int wagons,
                                                                     float wagonDistance) {
  train_tests::TrainParts parts;
  parts.trainType = "Kovrail.AITrain";
  parts.rootComponents =
      R"({"type": "Kovrail.AI.AITrainController"}, {"type": "Kovrail.Systems.ARS_Arcade"},
         {"type": "TrafficTest.DriverProbe"})";
  if (withDriver) parts.headComponents = R"({"type": "Kovrail.AIPlayer"})";
  parts.wagonComponents = R"({"type": "TrafficTest.PlatformDoors"})";
  return MakeSpawner(parts, wagons, wagonDistance);
}

void TrafficFixture::Step() {
  t.Frame();
  t.world.GetService<Kovrail::AI::TrafficQueries>().WaitForAnswers();
}

bool TrafficFixture::RunUntilStanding(const Kovrail::BaseTrain& train, double standSeconds,
                                      double maxSeconds) {
  const double end = engine::Time::Elapsed() + maxSeconds;
  // Negative while the train moves. Any speed of 0.1 or more restarts the count, so a stand has to
  // be unbroken: standing since 12 s with standSeconds 5 succeeds at the first frame from 17 s on.
  double standingSince = -1.0;
  while (engine::Time::Elapsed() < end) {
    Step();
    const double now = engine::Time::Elapsed();
    if (train.Speed >= 0.1f)
      standingSince = -1.0;
    else if (standingSince < 0.0)
      standingSince = now;
    else if (now - standingSince >= standSeconds)
      return true;
  }
  return false;
}

// The margin of 1e-9 absorbs rounding in the clock, which could otherwise cost one frame too many.
void TrafficFixture::RunUntilTime(double time) {
  while (engine::Time::Elapsed() < time - 1e-9) Step();
}

std::vector<std::pair<double, Kovrail::DoorState>> TrafficFixture::DoorCommands(
    const Kovrail::BaseTrain& train) {
  std::vector<std::pair<double, Kovrail::DoorState>> all;
  for (Kovrail::Wagon* wagon : train.Wagons)
    if (auto* doors = wagon->GetGameObject().GetComponent<PlatformDoors>())
      all.insert(all.end(), doors->commands.begin(), doors->commands.end());
  // Commands were gathered wagon by wagon. The stable sort brings them into time order and keeps
  // wagon order among those given at the same instant.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

}  // namespace traffic_tests
