#include "tests/game/train/TrainTestSupport.h"

#include <fmt/format.h>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/ActiveDrive.h"
#include "game/drive/MapData.h"

// The quoted names are what prefab JSON gives as a component's "type", as in the default
// wagonComponents of TrainParts. Renaming one here means changing those strings too.
KOVRAIL_REGISTER_TYPE(train_tests::FakeDoors, "TrainTest.FakeDoors", void)
KOVRAIL_REGISTER_TYPE(train_tests::RecordingSystem, "TrainTest.RecordingSystem",
                      Kovrail::Systems::BaseSystem)
KOVRAIL_REGISTER_TYPE(train_tests::FakeController, "TrainTest.FakeController", void)
KOVRAIL_REGISTER_TYPE(train_tests::FakeHeadLight, "TrainTest.FakeHeadLight", void)
KOVRAIL_REGISTER_TYPE(train_tests::FakeReceiver, "TrainTest.FakeReceiver", void)
KOVRAIL_REGISTER_TYPE(train_tests::FakeSign, "TrainTest.FakeSign", void)
KOVRAIL_REGISTER_TYPE(train_tests::FakeHorn, "TrainTest.FakeHorn", void)

namespace train_tests {

void FakeDoors::Reflect(engine::TypeBuilder<FakeDoors>&) {}
// Label can be set from the prefab, so that several recorders on one train can be told apart in
// the shared journal.
void RecordingSystem::Reflect(engine::TypeBuilder<RecordingSystem>& type) {
  type.Field("Label", &RecordingSystem::Label);
}
void FakeController::Reflect(engine::TypeBuilder<FakeController>&) {}
void FakeHeadLight::Reflect(engine::TypeBuilder<FakeHeadLight>&) {}
void FakeReceiver::Reflect(engine::TypeBuilder<FakeReceiver>&) {}
void FakeSign::Reflect(engine::TypeBuilder<FakeSign>&) {}
void FakeHorn::Reflect(engine::TypeBuilder<FakeHorn>&) {}

namespace {

// Puts a comma only between two non-empty lists, since a stray one would break the JSON. Two empty
// lists give an empty string, which WagonPrefab tests for.
std::string Joined(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + ", " + second;
}

// A wagon body with two bogies (the first with one wheel pair) and door probes; a head
// wagon adds the cab light and the spot where the walking player leaves the cab.
std::string WagonPrefab(const char* type, const TrainParts& parts, bool head) {
  const std::string extra =
      head ? Joined(parts.wagonComponents, parts.headComponents) : parts.wagonComponents;
  // Starts with a comma because it is appended after JitterTransform. Objects 4 and 5 are written
  // for plain wagons as well, but only a head wagon refers to them.
  const std::string headFields =
      head ? R"(, "PlayerSpawn": {"ref": 4}, "CabineLight": {"ref": 5})" : "";
  // Doubled braces come out of fmt as single ones; {0} to {3} are the type, the bogie distance,
  // the head's fields and the extra components. With the default distance of 6.5 the bogies sit at
  // z = 6.5 and -6.5.
  return fmt::format(
      R"({{"objects": [
  {{"id": 1, "name": "{0}", "components": [
    {{"type": "Kovrail.{0}", "fields": {{"BogeyDistance": {1}, "JitterTransform": {{"ref": 3}}{2}}}}}{3}]}},
  {{"id": 3, "name": "Body", "parent": 1}},
  {{"id": 4, "name": "PlayerSpawn", "parent": 3, "position": [-1.5, 1.1, 8.0]}},
  {{"id": 5, "name": "CabineLight", "parent": 3, "active": false}},
  {{"id": 6, "name": "Bogey1", "parent": 1, "position": [0, 0, {1}], "components": [
    {{"type": "Kovrail.TrainBogey", "fields": {{"_wheelRadius": 0.5, "_wheelPairs": [{{"ref": 8}}]}}}}]}},
  {{"id": 7, "name": "Bogey2", "parent": 1, "position": [0, 0, -{1}], "components": [
    {{"type": "Kovrail.TrainBogey", "fields": {{"_wheelRadius": 0.5}}}}]}},
  {{"id": 8, "name": "WheelPair", "parent": 6}}
]}})",
      type, parts.bogeyDistance, headFields, extra.empty() ? "" : ", " + extra);
}

// Here trainType must carry its full name, such as "Kovrail.AITrain", whereas WagonPrefab adds the
// "Kovrail." prefix itself.
std::string TrainPrefab(const TrainParts& parts) {
  return fmt::format(R"({{"objects": [{{"id": 1, "name": "Train", "components": [
    {{"type": "{0}"}}{1}]}}{2}]}})",
                     parts.trainType,
                     parts.rootComponents.empty() ? "" : ", " + parts.rootComponents,
                     parts.trainObjects.empty() ? "" : ", " + parts.trainObjects);
}

}  // namespace

TrainFixture::TrainFixture() {
  engine::GameObject* holder = t.Create("GameManager");
  // Never woken: the test hands it the route instead of map data.
  holder->SetActive(false);
  manager = holder->AddComponent<GameManager>();
  // The static pointer and the world's ActiveDrive service are both set by hand, so that code
  // asking either one reaches this manager.
  GameManager::Instance = manager;
  t.world.GetService<Kovrail::ActiveDrive>().Register(*manager);
  assets = &t.world.GetService<engine::AssetDatabase>();
}

TrainFixture::~TrainFixture() {
  // The static pointer outlives the world, which goes with the fixture's members right after this
  // body. The check keeps a fixture from clearing the manager of another one created later.
  if (GameManager::Instance == manager) GameManager::Instance = nullptr;
}

Kovrail::Route& TrainFixture::UseRoute(Line& line) {
  // Replaces and destroys any earlier route, so references to that route end here.
  manager->route = std::make_unique<Kovrail::Route>(line.Build());
  return *manager->route;
}

std::shared_ptr<Kovrail::TrainSpawner> TrainFixture::MakeSpawner(const TrainParts& parts,
                                                                 int wagons, float wagonDistance) {
  // Numbers the folders set0/, set1/ and so on, so that two spawners of one fixture never share an
  // asset path.
  const std::string folder = fmt::format("set{0}/", spawnerCount++);
  auto source = std::make_shared<engine::MemoryContentSource>();
  source->Add(folder + "Train.json", TrainPrefab(parts));
  source->Add(folder + "Head.json", WagonPrefab("HeadWagon", parts, true));
  source->Add(folder + "Interim.json", WagonPrefab("Wagon", parts, false));
  // Both ends of the train come from the one head prefab, and the paths point into this call's own
  // folder.
  source->Add(folder + "Spawner.json", fmt::format(R"({{"type": "Kovrail.TrainSpawner", "fields": {{
    "Train": 0, "m_WagonDistance": {0}, "WagonsCount": {1},
    "TrainPrefab": "{2}Train.json", "HeadPrefab": "{2}Head.json", "InterimPrefab": "{2}Interim.json"}}}})",
                                                   wagonDistance, wagons, folder));
  // Must precede the load, which finds the spawner through this source; it holds just the four
  // files written above.
  assets->SetContentSource(source);
  return assets->Load<Kovrail::TrainSpawner>(folder + "Spawner.json");
}

void TrainFixture::UseMapData(std::uint16_t startStationId, std::uint16_t lastStationId) {
  auto map = std::make_shared<MapData>();
  map->startStationId = startStationId;
  map->lastStationId = lastStationId;
  // The map is built in code and the path only labels it; no such file is written to the content
  // source.
  manager->mapData = engine::AssetRef<MapData>(map, "maps/Test.json");
}

}  // namespace train_tests
