/*
 * Registers a line's map asset and its fields with the type system, and gives out the route and
 * the per-train data built from those fields.
 */
#include "game/drive/MapData.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "game/route/BaseRouteData.h"
#include "game/route/Route.h"
#include "game/rules/AnnouncerData.h"

KOVRAIL_REGISTER_TYPE(MapData, "MapData", engine::Asset)
KOVRAIL_REGISTER_TYPE(MapData::AITrainChance, "MapData.AITrainChance", void)

void MapData::Reflect(engine::TypeBuilder<MapData>& type) {
  type.Field("_routeData", &MapData::_routeData)
      .Field("announcerData", &MapData::announcerData)
      .Field("_trainMapData", &MapData::_trainMapData)
      .Field("AiTrainsChances", &MapData::AiTrainsChances)
      // Train ids run 1..255, the player's train included.
      .Field("MapTrainsCount", &MapData::MapTrainsCount, 0, 254)
      .Field("startStationId", &MapData::startStationId)
      .Field("lastStationId", &MapData::lastStationId);
}

void MapData::AITrainChance::Reflect(engine::TypeBuilder<AITrainChance>& type) {
  type.Field("Train", &AITrainChance::Train)
      .Field("SpawnProbability", &AITrainChance::SpawnProbability);
}

// Each call builds a new Route that the caller owns; without route data it logs an error and
// returns null, which callers must expect.
std::unique_ptr<Kovrail::Route> MapData::GetRoute() const {
  if (!_routeData) {
    engine::Log::Error("Can't find route data!");
    return nullptr;
  }
  return std::make_unique<Kovrail::Route>(*_routeData);
}

// The first entry for a train wins if there are several, and null means none. The pointer leads
// into the asset's own list, so it must not be used after the list changes or the asset is gone.
const Kovrail::TrainMapData* MapData::GetTrainData(Kovrail::TrainType train) const {
  for (const auto& data : _trainMapData)
    if (data.TrainType == train) return &data;
  return nullptr;
}
