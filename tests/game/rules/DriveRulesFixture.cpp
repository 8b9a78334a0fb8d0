/*
 * Builds the small world the drive rule tests run in and gives them short commands to move a train
 * through it. The constructor makes the stations; `Wake` then adds the line, the map data and the
 * train list, activates the game manager and keeps the player's train it created. `Wake` must
 * therefore come before `Arrive`, `Leave`, `SetDoors` or `SetAligned`, which all use `train`. Each
 * command except `SetAligned` ends with one frame, so its effect has been processed when it
 * returns.
 */
#include "tests/game/rules/DriveRulesFixture.h"

#include <fmt/format.h>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Time.h"
#include "game/core/ActiveDrive.h"
#include "game/core/TrainSettings.h"
#include "game/drive/MapData.h"
#include "game/route/JsonRoute.h"
#include "game/train/TrainData.h"
#include "game/train/Wagon.h"
#include "game/world/Platform.h"

KOVRAIL_REGISTER_TYPE(rules_tests::AlignedDoors, "RulesTest.AlignedDoors", void)

namespace rules_tests {

using namespace Kovrail;

// No fields are exposed to JSON; tests set `entrances` and `allAvailable` directly on the
// component.
void AlignedDoors::Reflect(engine::TypeBuilder<AlignedDoors>&) {}

DriveRulesFixture::DriveRulesFixture() {
  // Ids run upwards from 1 and are pushed in that order, which `StationAt` relies on when it looks
  // up index `id - 1`.
  for (std::uint16_t id = 1; id <= 4; ++id) {
    // Built asleep: a station gathers its platforms when it wakes.
    engine::GameObject* object = t.Create("Station");
    object->SetActive(false);
    auto* station = object->AddComponent<Station>();
    station->Id = id;
    engine::GameObject* platform = t.Create("Platform");
    platform->GetTransform().SetParent(&object->GetTransform());
    platform->AddComponent<Platform>()->Line = 1;
    object->SetActive(true);
    stations.push_back(station);
  }
}

// Time scale and penalties are global and outlive the world, so they are put back here or the next
// test would start with them.
DriveRulesFixture::~DriveRulesFixture() {
  engine::Time::SetTimeScale(1.0f);
  PenaltySystem::Reset();
}

train_tests::TrainParts DriveRulesFixture::WithAnnouncer() const {
  train_tests::TrainParts parts;
  // The announcer's `ref` of 50 points at the audio source's `id`, so the two numbers must change
  // together.
  parts.headComponents =
      R"({"id": 50, "type": "Engine.AudioSource", "fields": {"PlayOnAwake": false}},
    {"type": "Kovrail.Announcer", "fields": {"AnnouncerSource": {"ref": 50}}})";
  return parts;
}

train_tests::TrainParts DriveRulesFixture::WithPenaltyManager() const {
  train_tests::TrainParts parts;
  parts.rootComponents = R"({"type": "Kovrail.TrainPenaltyManager"})";
  return parts;
}

void DriveRulesFixture::Wake(train_tests::TrainParts parts) {
  // Overwrites whatever the caller put in `wagonComponents`. The casts to `AlignedDoors` in this
  // fixture depend on these doors being present.
  parts.wagonComponents = R"({"type": "RulesTest.AlignedDoors"})";
  train_tests::Line line;
  line.Straight(400, {0, 0, 5});
  auto& spawn = line.Make<SpawnPoint>(100);
  spawn.StationId = kStartStation;
  spawn.Direction = true;
  auto routeData = std::make_shared<JsonRoute>();
  routeData->Save(line.Build());

  auto map = std::make_shared<MapData>();
  map->_routeData = engine::AssetRef<BaseRouteData>(routeData, "");
  map->announcerData = engine::AssetRef<AnnouncerData>(announcements, "");
  map->startStationId = kStartStation;
  map->lastStationId = kLastStation;

  auto trainData = std::make_shared<TrainData>();
  trainData->ArcadeTrains.push_back(
      engine::AssetRef<TrainSpawner>(MakeSpawner(parts, 2, 20.0f), ""));

  TrainSettings::Train = TrainType::Type_81_71;
  TrainSettings::StartStation = kStartStation;
  GameManager::Instance = nullptr;  // the fixture's sleeping manager steps aside
  t.world.GetService<ActiveDrive>().Clear();

  engine::GameObject* holder = t.Create("Drive");
  // Kept asleep until its map and trains are assigned, because the manager creates the player's
  // train as it wakes: `PlayerTrain` is read right after activation, with no frame in between.
  holder->SetActive(false);
  drive = holder->AddComponent<GameManager>();
  drive->mapData = engine::AssetRef<MapData>(map, "");
  drive->TrainData = engine::AssetRef<Kovrail::TrainData>(trainData, "");
  holder->SetActive(true);
  train = drive->PlayerTrain.Get();
  ASSERT_NE(train, nullptr);
  // Every opening of every wagon faces the platform until a test says otherwise.
  for (Wagon* wagon : train->Wagons)
    dynamic_cast<AlignedDoors*>(wagon->Doors())->entrances = {&wagon->GetTransform()};
  t.Frame();
}

engine::AssetRef<engine::AudioClip> DriveRulesFixture::Clip(double seconds) {
  constexpr int kRate = 1000;
  // The samples are zero-initialised, and their number sets the length: 3 s at 1000 samples per
  // second is 3000 samples. The low rate keeps the buffers small.
  auto clip = std::make_shared<engine::AudioClip>(
      "clip", 1, kRate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate)));
  return engine::AssetRef<engine::AudioClip>(clip, "");
}

// Returns the stored element itself, so callers fill its lists in place. The platform is 1 to
// match the only track the fixture's stations have.
AnnouncerSequence& DriveRulesFixture::AddSequence(std::uint16_t id) {
  AnnouncerSequence& sequence = announcements->AnnouncerSequences.emplace_back();
  sequence.StationId = id;
  sequence.Platform = 1;
  return sequence;
}

void DriveRulesFixture::Arrive(std::uint16_t id, float speed) {
  train->SetStationId(id);
  StationAt(id)->activePlatform = 0;  // as waking the station for track 1 does
  train->Speed = speed;
  t.Frame();
}

// Speed and station change before the same frame, so the rules see a moving train that has already
// left.
void DriveRulesFixture::Leave() {
  train->Speed = 10.0f;
  train->SetStationId(0);
  t.Frame();
}

// Every wagon reports before the frame runs, so no frame sees a train with its doors partly open.
// Listeners of the doors' event are called at once, during `Report`.
void DriveRulesFixture::SetDoors(DoorState state) {
  for (Wagon* wagon : train->Wagons) dynamic_cast<AlignedDoors*>(wagon->Doors())->Report(state);
  t.Frame();
}

// Runs no frame: the new answer is seen the next time a rule asks the doors.
void DriveRulesFixture::SetAligned(bool aligned) {
  for (Wagon* wagon : train->Wagons)
    dynamic_cast<AlignedDoors*>(wagon->Doors())->allAvailable = aligned;
}

std::vector<PenaltyType> DriveRulesFixture::Penalties() const {
  std::vector<PenaltyType> list;
  for (std::int32_t i = 0; i < PenaltySystem::Count(); ++i)
    list.push_back(PenaltySystem::GetPenaltyAtIndex(i));
  return list;
}

}  // namespace rules_tests
