/*
 * Finds the spawner for a train type by searching the authored lists in order.
 */
#include "game/train/TrainData.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainData, "Kovrail.TrainData", engine::Asset)

namespace Kovrail {

namespace {

TrainSpawner* FindType(const std::vector<engine::AssetRef<TrainSpawner>>& spawners,
                       Kovrail::TrainType trainType) {
  // Empty references are skipped, and the first match wins when a type is listed twice.
  for (const auto& spawner : spawners)
    if (spawner && spawner->Train == trainType) return spawner.Get();
  return nullptr;
}

}  // namespace

void TrainData::Reflect(engine::TypeBuilder<TrainData>& type) {
  type.Field("ArcadeTrains", &TrainData::ArcadeTrains)
      .Field("RealisticTrains", &TrainData::RealisticTrains)
      .Field("AITrains", &TrainData::AITrains);
}

TrainSpawner* TrainData::GetTrain(Kovrail::TrainType trainType, bool isArcade, bool ai) const {
  // A miss here is not final: a type absent from AITrains is still sought in the list that
  // isArcade picks, as it is for the player.
  if (ai)
    if (TrainSpawner* spawner = FindType(AITrains, trainType)) return spawner;
  if (TrainSpawner* spawner = FindType(isArcade ? ArcadeTrains : RealisticTrains, trainType))
    return spawner;
  engine::Log::Warning("No Trains Added!");
  return nullptr;
}

}  // namespace Kovrail
