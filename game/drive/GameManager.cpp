/*
 * Carries a drive from the waking of its scene to the reward. Awake takes the route from the map
 * data, indexes the stations, registers the manager as the active drive and starts SpawnTrains, a
 * routine that lists the player's train first in Trains and adds the computer trains one by one.
 * Reaching the penalty limit leads to FailGame, finishing the line to FinishRoute and EndRoute;
 * both ways go through PauseGame before a closing window is shown. Train and start station come
 * from TrainSettings, which must be filled in before the trains are spawned.
 */
#include "game/drive/GameManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceTransaction.h"
#include "game/controls/TrainUI.h"
#include "game/core/ActiveDrive.h"
#include "game/core/TrainSettings.h"
#include "game/drive/DriveRecorder.h"
#include "game/drive/GameUIManager.h"
#include "game/drive/MapData.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/rules/AnnouncerData.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/train/TrainData.h"
#include "game/train/TrainSpawner.h"
#include "game/world/PassengersSystem.h"
#include "game/world/Station.h"

using namespace Kovrail;

KOVRAIL_REGISTER_TYPE(GameManager, "GameManager", void)

GameManager* GameManager::Instance = nullptr;

void GameManager::Reflect(engine::TypeBuilder<GameManager>& type) {
  type.Field("TrainData", &GameManager::TrainData)
      .Field("mapData", &GameManager::mapData)
      .Field("PlayerPrefab", &GameManager::PlayerPrefab)
      .Field("PassengersSystem", &GameManager::PassengersSystem)
      .Field("MapRewardValue", &GameManager::MapRewardValue);
}

GameManager::GameManager() = default;
// Cleared here as well as in OnDestroy, so the static pointer does not outlive the manager; the
// comparison leaves another manager's entry alone.
GameManager::~GameManager() {
  if (Instance == this) Instance = nullptr;
}

void GameManager::Awake() {
  // Without map data the route stays null, and SpawnTrains then ends without spawning anything.
  if (mapData) route = mapData->GetRoute();
  // The announcers then take every press as the announcement and penalise no one.
  if (mapData && !mapData->announcerData)
    engine::Log::Error(engine::Format(
        "Map data {0} has no station announcements (its announcer file is missing or "
        "broken); every announcement counts as made",
        mapData.Path()));
  if (route) {
    // Trains is read at each call, so trains spawned later are counted too. The list holds plain
    // pointers: a train has to leave it before it is destroyed.
    route->TrainCentersProvider = [this](std::vector<glm::vec3>& centers) {
      for (BaseTrain* train : Trains) centers.push_back(train->CenterPoint());
    };
  }
  GameUI = GetGameObject().GetComponentInChildren<GameUIManager>(true);

  for (Station* station : GetGameObject().GetWorld().FindObjectsOfType<Station>(true)) {
    auto [it, inserted] = _stations.emplace(station->Id, station);
    if (!inserted)
      engine::Log::Error(engine::Format(
          "Station id {0} is used by '{1}' and '{2}'; keeping the first", station->Id,
          it->second->GetGameObject().GetName(), station->GetGameObject().GetName()));
  }

  if (!Instance) Instance = this;
  GetGameObject().GetWorld().GetService<ActiveDrive>().Register(*this);

  // The penalty state is static and outlasts a scene, so each drive has to start by resetting it.
  PenaltySystem::Reset();
  _failSubscription = PenaltySystem::OnPenaltiesLimitReached.Subscribe([this] { FailGame(); });

  GetGameObject().GetWorld().GetService<DriveRecorder>().BeginDrive();
  StartRoutine(SpawnTrains());
  // EndRoute leaves the sound paused, and that setting is not tied to a scene; the next drive
  // lifts it here.
  engine::AudioListener::SetPaused(false);
}

void GameManager::MakeRoomForStationDoors() {
  // While the player's train is at a station, the doors of each of its platforms follow the
  // train's doors: room for the most platforms of any station beside the listeners the drive
  // has by now, so that no station arrival grows the list.
  BaseTrain* player = PlayerTrain.Get();
  if (!player) return;
  std::size_t mostPlatforms = 0;
  for (const auto& [id, station] : _stations)
    if (station) mostPlatforms = std::max(mostPlatforms, station->Platforms.size());
  // With 4 listeners and at most 2 platforms at a station, room is made for 6.
  player->DoorsStateChanged.Reserve(player->DoorsStateChanged.SubscriberCount() + mostPlatforms);
}

void GameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  GetGameObject().GetWorld().GetService<ActiveDrive>().Withdraw(*this);
}

// Id 0 means no station and gives null silently; an unknown id or a station that is gone gives
// null with an error in the log.
Station* GameManager::GetStation(std::uint16_t id) const {
  if (id == 0) return nullptr;
  auto it = _stations.find(id);
  if (it == _stations.end() || !it->second) {
    engine::Log::Error(engine::Format("Can't find station with id {0}", id));
    return nullptr;
  }
  return it->second.Get();
}

IStation* GameManager::FindStation(std::uint16_t id) const { return GetStation(id); }

const TrainMapData* GameManager::GetTrainData(TrainType train) const {
  return mapData ? mapData->GetTrainData(train) : nullptr;
}

// The member TrainUI hides the class of the same name inside this class, hence the leading colons
// on the type.
void GameManager::SetTrainUI(::TrainUI& ui) { TrainUI = &ui; }

bool GameManager::HasMapData() const { return mapData.Get() != nullptr; }

const AnnouncerData* GameManager::GetAnnouncerData() const {
  return mapData ? mapData->announcerData.Get() : nullptr;
}

std::uint16_t GameManager::StartStationId() const { return mapData ? mapData->startStationId : 0; }

std::uint16_t GameManager::LastStationId() const { return mapData ? mapData->lastStationId : 0; }

// Ids run from 1 to 255 and then start again at 1, so 0 is not handed out. After 255 calls they
// repeat.
std::uint8_t GameManager::GetTrainId() {
  currentFreeId = currentFreeId == 255 ? 1 : static_cast<std::uint8_t>(currentFreeId + 1);
  return currentFreeId;
}

BaseTrain* GameManager::SpawnAITrain(TrainType trainType, RoutePoint* atPoint) {
  TrainSpawner* spawner = TrainData ? TrainData->GetTrain(trainType, true, true) : nullptr;
  if (!spawner) {
    engine::Log::Error("Train " + ToString(trainType) + " has no AI version! Skipping...");
    return nullptr;
  }
  return spawner->CreateTrain(atPoint);
}

engine::Routine GameManager::SpawnTrains() {
  TrainSpawner* spawner =
      TrainData ? TrainData->GetTrain(TrainSettings::Train, true, false) : nullptr;
  // From here to the player's train, anything missing ends the routine quietly with PlayerTrain
  // unset, which is why other methods test it before use.
  if (!spawner || !route) co_return;

  std::uint16_t spawnId = route->GetSpawnPoint(TrainSettings::StartStation);
  RoutePoint* spawnPoint = route->GetPointById(spawnId, false, false);
  if (!spawnPoint) co_return;
  spawnPoint->Action(nullptr);  // a spawn point shows its station's tunnel scenery

  Trains.clear();
  BaseTrain* player = nullptr;
  // CreateTrain is overloaded, and the overload is picked by the pointer's static type, so a spawn
  // point has to be cast to reach its own version.
  if (auto* asSpawnPoint = dynamic_cast<SpawnPoint*>(spawnPoint))
    player = spawner->CreateTrain(asSpawnPoint);
  else
    player = spawner->CreateTrain(spawnPoint);
  if (!player) co_return;
  PlayerTrain = player;
  Trains.push_back(player);

  const std::int32_t count = mapData ? mapData->MapTrainsCount : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // Each entry's probability is compared with the same roll. With entries of 100 and then 30, a
    // roll of 20 matches both and takes the second, while a roll of 50 takes the first. Entries
    // must therefore run from the highest probability to the lowest; with no match the type set
    // below stays.
    const float roll = engine::Random::Range(0.0f, 100.0f);
    TrainType type = TrainType::Type_81_71;
    for (const auto& chance : mapData->AiTrainsChances)
      if (chance.SpawnProbability >= roll) type = chance.Train;  // the last match wins

    RoutePoint* point = route->GetRandomPoint();
    if (!point) {
      engine::Log::Warning("Can't find free point to spawn train!");
      co_return;
    }
    // A train that cannot be made is skipped, not retried, so the drive may have fewer trains than
    // the map's count.
    if (BaseTrain* train = SpawnAITrain(type, point)) {
      Trains.push_back(train);
      // The new train runs its systems once before the next one looks for a free point.
      co_await engine::WaitForFixedUpdate{};
    }
  }
  // Past the first frame's starts, where the player's own listeners subscribe.
  co_await engine::WaitForNextFrame{};
  MakeRoomForStationDoors();
}

// Hands control from the cab to a walking driver. The train's controls are switched off first,
// even if there turns out to be no head wagon to leave.
void GameManager::SpawnPlayer() {
  if (TrainUI) {
    TrainUI->IsEnabled = false;
    TrainUI->ChangeControllerState(false);
  }
  HeadWagon* head = PlayerTrain ? PlayerTrain->ActiveHeadWagon.Get() : nullptr;
  if (!head) return;
  head->DisableCabine();
  // The driver leaves through the cab door by the platform, on whichever side it is.
  if (auto* player = dynamic_cast<Kovrail::PlayerTrain*>(PlayerTrain.Get()))
    player->PlaceSpawnAtPlatformDoor();
  if (!PlayerPrefab) return;
  engine::Transform* spawn = head->PlayerSpawn.Get();
  // Read only after the spawn has been placed at the platform door above; a wagon without a spawn
  // uses its own position and rotation.
  const engine::Transform& at = spawn ? *spawn : head->GetTransform();
  _walkingPlayer = engine::Instantiate(*PlayerPrefab, at.GetPosition(), at.GetRotation());
}

// Gives control back to the cab: the interface is enabled first, then the cab, and the controller
// last.
void GameManager::DestroyPlayer() {
  if (TrainUI) TrainUI->IsEnabled = true;
  if (PlayerTrain && PlayerTrain->ActiveHeadWagon) PlayerTrain->ActiveHeadWagon->EnableCabine();
  if (TrainUI) TrainUI->ChangeControllerState(true);
}

void GameManager::ChangeTrainUIState(bool isEnabled) {
  if (TrainUI) TrainUI->ChangeControllerState(isEnabled);
}

// A toggle, not a setter: a second call resumes time and sound. A caller that needs the game
// paused has to know the present state.
void GameManager::PauseGame() {
  GamePaused = !GamePaused;
  engine::Time::SetTimeScale(GamePaused ? 0.0f : 1.0f);
  engine::AudioListener::SetPaused(GamePaused);
  if (TrainUI) TrainUI->ChangeControllerState(!GamePaused);
  if (GameUI) GameUI->ChangeBlurState(GamePaused);
}

void GameManager::FailGame() {
  PauseGame();
  if (GameUI) GameUI->ShowFailRoute();
}

void GameManager::FinishRoute(BaseTrain* train) {
  if (RouteFinished) return;
  // Set before the routine starts, so that a repeated call cannot pay the reward twice.
  RouteFinished = true;
  StartRoutine(EndRoute(train));
}

// The train is held as a Ref because the routine outlives the call that started it, and the train
// may be gone by a later frame.
engine::Routine GameManager::EndRoute(engine::Ref<BaseTrain> train) {
  const std::int32_t cost = PenaltySystem::GetFullPenaltyCost();
  // The whole reward (experience, level and money) reaches the store in one save.
  engine::PreferenceTransaction reward{EconomyManager::GetPreferenceStore()};
  // A penalty cost of 120 leaves 380 experience; 500 or more leaves none.
  EconomyManager::AddExperience(std::clamp(500 - cost, 0, 500));

  const std::int32_t spawned = PassengersSystem::SpawnedPassengersCount;
  const std::int32_t total = train ? train->TotalPassengers : 0;
  // With 75 of 100 passengers carried and a reward value of 500, the multiplier is 0.75, the money
  // 375 and the window shows 75. If no passengers were spawned the full reward is paid, which also
  // avoids dividing by zero.
  const float multiplier =
      spawned <= 0 ? 1.0f : static_cast<float>(total) / static_cast<float>(spawned);
  const auto money = static_cast<std::int32_t>(multiplier * static_cast<float>(MapRewardValue));
  engine::Log::Info(engine::Format("money to add: {0} total: {1}, spawned: {2}, mult: {3}", money,
                                   total, spawned, multiplier));
  EconomyManager::AddMoney(money);
  // Committed before the routine first waits, so the reward does not depend on the scene living
  // until the train stops.
  reward.Commit();

  // Only the window waits for the train to stand still; the reward is already paid.
  while (train && train->Speed >= 0.1f) co_await engine::WaitForNextFrame{};

  // PauseGame toggles, so the flag is cleared first to make sure the call pauses even when the
  // game was already paused.
  GamePaused = false;
  PauseGame();
  if (GameUI) GameUI->ShowEndRoute(money, static_cast<std::int32_t>(multiplier * 100.0f));
}

// Measures between centre points with height included, and a train exactly at the radius counts.
// The player's train is not left out, so a caller looking for other trains has to skip it.
std::vector<BaseTrain*> GameManager::GetTrainsInRadius(const glm::vec3& center,
                                                       float radius) const {
  std::vector<BaseTrain*> found;
  for (BaseTrain* train : Trains)
    if (glm::distance(train->CenterPoint(), center) <= radius) found.push_back(train);
  return found;
}
