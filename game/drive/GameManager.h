#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"
#include "game/core/IDrive.h"

class MapData;
class GameUIManager;
class TrainUI;

namespace Kovrail {
class BaseTrain;
class PlayerTrain;
class RoutePoint;
class Route;
class Station;
class TrainData;
class PassengersSystem;
}  // namespace Kovrail

// Runs one drive in a line scene: loads the route, indexes the stations, spawns the
// player's train and the computer trains, pauses, fails the drive at the penalty limit and
// pays the reward at the end of the line.
class GameManager : public engine::Behaviour, public Kovrail::IDrive {
  KOVRAIL_TYPE(GameManager)

  static GameManager* Instance;

  engine::AssetRef<Kovrail::TrainData> TrainData;
  engine::AssetRef<MapData> mapData;
  engine::Ref<engine::GameObject> PlayerPrefab;
  engine::Ref<GameUIManager> GameUI;
  engine::Ref<::TrainUI> TrainUI;
  std::vector<Kovrail::BaseTrain*> Trains;
  engine::Ref<Kovrail::BaseTrain> PlayerTrain;
  engine::Ref<Kovrail::PassengersSystem> PassengersSystem;
  bool GamePaused = false;
  bool RouteFinished = false;
  std::int32_t MapRewardValue = 500;
  std::unique_ptr<Kovrail::Route> route;
  std::uint8_t currentFreeId = 0;

  GameManager();
  ~GameManager() override;

  Kovrail::Station* GetStation(std::uint16_t id) const;
  std::uint8_t GetTrainId() override;
  Kovrail::BaseTrain* SpawnAITrain(Kovrail::TrainType trainType, Kovrail::RoutePoint* atPoint);
  void SpawnPlayer() override;
  void DestroyPlayer() override;
  void ChangeTrainUIState(bool isEnabled);
  void PauseGame();
  void FailGame();
  void FinishRoute(Kovrail::BaseTrain* train) override;

  // The drive as the areas below see it.
  Kovrail::Route* DriveRoute() const override { return route.get(); }
  Kovrail::IStation* FindStation(std::uint16_t id) const override;
  const Kovrail::TrainMapData* GetTrainData(Kovrail::TrainType train) const override;
  bool HasMapData() const override;
  const Kovrail::AnnouncerData* GetAnnouncerData() const override;
  std::uint16_t StartStationId() const override;
  std::uint16_t LastStationId() const override;
  Kovrail::BaseTrain* GetPlayerTrain() const override { return PlayerTrain.Get(); }
  Kovrail::PassengersSystem* GetPassengersSystem() const override { return PassengersSystem.Get(); }
  bool IsGamePaused() const override { return GamePaused; }
  void SetTrainUI(::TrainUI& ui) override;
  std::vector<Kovrail::BaseTrain*> GetTrainsInRadius(const glm::vec3& center, float radius) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  // Spawns the player's train and the computer trains, then makes room for the station doors.
  engine::Routine SpawnTrains();
  void MakeRoomForStationDoors();
  engine::Routine EndRoute(engine::Ref<Kovrail::BaseTrain> train);

  std::map<std::uint16_t, engine::Ref<Kovrail::Station>> _stations;
  engine::Subscription _failSubscription;
  engine::Ref<engine::GameObject> _walkingPlayer;
};
