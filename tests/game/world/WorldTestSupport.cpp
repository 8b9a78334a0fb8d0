/*
 * Builds the small worlds that the station and passenger tests run in: a straight line, a pool of
 * passengers, stations and a train with known places. The builders share the fixture's `route`,
 * `passengers` and `manager`, so BuildLine has to come before MakeTrain, MakePassengers before
 * Load, and the stations before WakeManager. Objects whose components need settings are made
 * inactive, filled in and then activated, so that waking sees the finished values.
 */
#include "tests/game/world/WorldTestSupport.h"

#include <memory>

#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/Prefab.h"
#include "game/frontend/Settings.h"
#include "game/route/SpawnPoint.h"

namespace world_tests {

namespace {

// A figure with the state-machine animator and the parameters it sets.
constexpr const char* kPassengerPrefab = R"({"objects": [{"id": 1, "name": "Passenger",
  "components": [
    {"type": "Kovrail.Passenger"},
    {"type": "Kovrail.World.DefaultAnimator", "fields": {"extraIdleAnimationsTriggers": ["wave"]}},
    {"type": "Engine.Animator", "fields": {"Controller": {
      "Parameters": [{"Name": "walk", "Type": 2}, {"Name": "sit", "Type": 2},
                     {"Name": "wave", "Type": 3}],
      "States": [{"Name": "Idle", "Loop": true}]}}}
  ]}]})";

}  // namespace

// The old scale is read in the initializer, before the body overwrites it. Scale and penalties are
// both global, so the destructor restores the one and clears the other for the next test.
WorldFixture::WorldFixture() : m_savedScale(Kovrail::Settings::PassengersScale()) {
  Kovrail::Settings::SetPassengersScale(10.0f);
  Kovrail::PenaltySystem::Reset();
}

WorldFixture::~WorldFixture() {
  Kovrail::Settings::SetPassengersScale(m_savedScale);
  Kovrail::PenaltySystem::Reset();
}

// Indexes are checked for being negative before the cast, since -1 as a size_t would become a huge
// index. A point that is left out keeps its fixture pointer null. The route is made last, once the
// line has all its points.
void WorldFixture::BuildLine(int startIndex, int endIndex, std::uint16_t stationId,
                             std::uint8_t stationLine) {
  train_tests::Line line;
  line.Straight(200, glm::vec3(0.0f, 0.0f, 5.0f));
  line.Make<Kovrail::SpawnPoint>(40).Direction = true;
  if (startIndex >= 0) {
    stationStart = &line.Make<Kovrail::StationStart>(static_cast<std::size_t>(startIndex));
    stationStart->StationId = stationId;
    stationStart->StationLine = stationLine;
  }
  if (endIndex >= 0) {
    stationEnd = &line.Make<Kovrail::StationEnd>(static_cast<std::size_t>(endIndex));
    stationEnd->StationId = stationId;
  }
  route = &UseRoute(line);
}

Kovrail::PassengersSystem* WorldFixture::MakePassengers(int poolSize) {
  auto source = std::make_shared<engine::MemoryContentSource>();
  source->Add("passengers/Figure.json", kPassengerPrefab);
  // The trains' prefabs are loaded by now; the database reads passengers from here on.
  assets->SetContentSource(source);
  auto model = assets->Load<engine::Prefab>("passengers/Figure.json");

  engine::GameObject* holder = t.Create("Passengers");
  // The pool is filled when the holder wakes, so the model and the size must be in place before it
  // is activated.
  holder->SetActive(false);
  passengers = holder->AddComponent<Kovrail::PassengersSystem>();
  passengers->DefaultPassengers.emplace_back(model, "passengers/Figure.json");
  passengers->PoolSize = poolSize;
  holder->SetActive(true);
  manager->PassengersSystem = passengers;
  return passengers;
}

Kovrail::Station* WorldFixture::MakeStation(std::uint16_t id,
                                            const std::vector<TestPlatform>& platforms,
                                            const PlatformSetup& beforeWake) {
  engine::GameObject* root = t.Create("Station");
  // The root sleeps while the platforms are put together. Each platform is parented before it gets
  // its component, so it sleeps too and wakes with its line, multiplier and zone already set.
  root->SetActive(false);
  auto* station = root->AddComponent<Kovrail::Station>();
  station->Id = id;
  std::vector<engine::GameObject*> objects;
  for (const TestPlatform& spec : platforms) {
    engine::GameObject* object = t.Create("Platform");
    object->GetTransform().SetParent(&root->GetTransform(), false);
    object->GetTransform().SetLocalPosition(spec.position);
    object->GetTransform().SetLocalScale(spec.size);
    object->SetTag("Platform");
    auto* platform = object->AddComponent<Kovrail::Platform>();
    platform->PassengersCountMultiplier = spec.multiplier;
    platform->Line = spec.line;
    platform->LastStation = spec.lastStation;
    objects.push_back(object);
  }
  if (beforeWake) beforeWake(objects);
  root->SetActive(true);
  return station;
}

void WorldFixture::WakeManager() { manager->GetGameObject().SetActive(true); }

// Needs a route with the spawn point at 40, as BuildLine makes it. Each wagon's own places are
// replaced: with 2 seats and 8 standing, entries 0 to 7 are standing and 8 and 9 are seats, spaced
// 0.5 apart from z = 0 to 4.5. SetupPlaces follows, so that the wagon works from the new list.
Kovrail::BaseTrain* WorldFixture::MakeTrain(int wagons, int seats, int standing,
                                            const char* trainType) {
  train_tests::TrainParts parts;
  parts.trainType = trainType;
  Kovrail::BaseTrain* train =
      MakeSpawner(parts, wagons, 8.0f)->CreateTrain(SpawnPointAt(*route, 40));
  if (!train) return nullptr;
  for (Kovrail::Wagon* wagon : train->Wagons) {
    wagon->PassengerPlaces.clear();
    for (int i = 0; i < seats + standing; ++i) {
      Kovrail::PassengerPlace place;
      // Standing places first in the list, so that taking seats first is the wagon's choice.
      place.IsSitting = i >= standing;
      place.Position = glm::vec3(0.0f, 1.0f, static_cast<float>(i) * 0.5f);
      place.YRotation = 90.0f;
      wagon->PassengerPlaces.push_back(place);
    }
    wagon->SetupPlaces();
    engine::GameObject* doorway = t.Create("Doorway");
    doorway->GetTransform().SetParent(&wagon->GetTransform(), false);
    // Set in world space after parenting, so the doorway lies towards the world's +x whichever way
    // the wagon faces.
    doorway->GetTransform().SetPosition(PositionOf(*wagon) + glm::vec3(1.5f, 0.0f, 0.0f));
    DoorsOf(*wagon).entrances = {&doorway->GetTransform()};
  }
  return train;
}

// Takes one pooled passenger per place filled, so 5 wagons with 2 each need a pool of at least 10.
void WorldFixture::Load(Kovrail::BaseTrain& train, int perWagon) {
  for (Kovrail::Wagon* wagon : train.Wagons)
    for (int i = 0; i < perWagon; ++i)
      wagon->PlacePassenger(*passengers->GetPassenger(glm::vec3(0.0f), glm::quat(1, 0, 0, 0)));
}

// ChangeDoorsState is given no target, so it is called only when the train is not yet in `state`.
// The wagons report in either case, which lets a test repeat a state without commanding the train
// again.
void WorldFixture::SetDoors(Kovrail::BaseTrain& train, Kovrail::DoorState state) {
  if (state != train.DoorsState) train.ChangeDoorsState();
  for (Kovrail::Wagon* wagon : train.Wagons) DoorsOf(*wagon).Report(state);
}

FakeDoors& WorldFixture::DoorsOf(const Kovrail::Wagon& wagon) {
  return *wagon.GetGameObject().GetComponent<FakeDoors>();
}

// A platform that has no list of spawned passengers gives an empty result, and entries that no
// longer refer to a passenger are skipped.
std::vector<Kovrail::Passenger*> Waiting(const Kovrail::Platform& platform) {
  std::vector<Kovrail::Passenger*> waiting;
  if (!platform.SpawnedPassengers) return waiting;
  for (const auto& entry : *platform.SpawnedPassengers)
    if (entry) waiting.push_back(entry.Get());
  return waiting;
}

}  // namespace world_tests
