#pragma once

#include <cstdint>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

class BaseTrain;
class RoutePoint;
class SpawnPoint;

// Builds trains of one type: the train root and a row of wagons standing on the track behind
// a route point, facing the way the train will run.
class TrainSpawner : public engine::Asset {
  KOVRAIL_TYPE(TrainSpawner)

  Kovrail::TrainType Train = Kovrail::TrainType::Type_81_71;
  float m_WagonDistance = 8.0f;  // between the centres of neighbouring wagons, metres
  std::uint8_t WagonsCount = 5;  // both head wagons included
  // The train root: the train component (player or computer kind), the systems, the sound.
  engine::AssetRef<engine::Prefab> TrainPrefab;
  engine::AssetRef<engine::Prefab> HeadPrefab;     // a head wagon
  engine::AssetRef<engine::Prefab> InterimPrefab;  // an intermediate wagon
  // The model's figures as the showroom presents them. A data test holds the speed and the
  // capacity to what the controller and the wagons' passenger places give.
  std::int32_t MaxSpeed = 0;            // km/h
  std::int32_t EnginesPower = 0;        // kW, all traction motors of the train
  std::int32_t PassengersCapacity = 0;  // seats and standing places of the whole train
  std::int32_t Weight = 0;              // tonnes, empty train

  // At a spawn point, facing the way its Direction names.
  BaseTrain* CreateTrain(SpawnPoint* spawnPoint) const;
  // At the spawn point nearest to `point` along the track; nothing on a route without one.
  BaseTrain* CreateTrain(RoutePoint* point) const;
  // The train stands behind `atPoint`, facing from its PrevPoint neighbour to it
  // (`forwardDirection`) or from its NextPoint neighbour. Nothing when there is nothing to
  // build or no such neighbour.
  BaseTrain* CreateAtPoint(RoutePoint* atPoint, bool forwardDirection) const;
};

}  // namespace Kovrail
