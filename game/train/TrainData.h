#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"
#include "game/train/TrainSpawner.h"

namespace Kovrail {

// The catalogue of train spawners: the arcade and realistic versions of each type the
// player may drive, and the computer-driven versions.
class TrainData : public engine::Asset {
  KOVRAIL_TYPE(TrainData)

  std::vector<engine::AssetRef<TrainSpawner>> ArcadeTrains;
  std::vector<engine::AssetRef<TrainSpawner>> RealisticTrains;
  std::vector<engine::AssetRef<TrainSpawner>> AITrains;

  // A computer train first looks among AITrains and falls back to the player's lists;
  // nothing (with the warning "No Trains Added!") when no list has the type.
  TrainSpawner* GetTrain(Kovrail::TrainType trainType, bool isArcade, bool ai) const;
};

}  // namespace Kovrail
