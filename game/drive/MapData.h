#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"
#include "game/train/TrainMapData.h"

namespace Kovrail {
class AnnouncerData;
class BaseRouteData;
class Route;
}  // namespace Kovrail

// The authored data of one line: its route, its station announcements, the trains' per-line
// looks, which computer trains may appear and how many, and the two terminal stations.
class MapData : public engine::Asset {
  KOVRAIL_TYPE(MapData)

  // Which computer train types may appear, with a roll threshold in percent.
  struct AITrainChance : engine::Reflected {
    KOVRAIL_TYPE(AITrainChance)
    Kovrail::TrainType Train = Kovrail::TrainType::Type_81_71;
    float SpawnProbability = 100.0f;
  };

  engine::AssetRef<Kovrail::BaseRouteData> _routeData;
  // The station announcements of the line; none leaves every cab silent.
  engine::AssetRef<Kovrail::AnnouncerData> announcerData;
  std::vector<Kovrail::TrainMapData> _trainMapData;
  std::vector<AITrainChance> AiTrainsChances;
  std::int32_t MapTrainsCount = 0;
  std::uint16_t startStationId = 0;
  std::uint16_t lastStationId = 0;

  // A new route built from the route asset, or nothing (logged) without one.
  std::unique_ptr<Kovrail::Route> GetRoute() const;
  const Kovrail::TrainMapData* GetTrainData(Kovrail::TrainType train) const;
};
