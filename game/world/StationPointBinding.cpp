// The station entry and exit points act on trains and stations, which the track model only
// knows by name; their actions are bound here, where all three are visible.
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "game/drive/GameManager.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/train/PlayerTrain.h"
#include "game/world/Platform.h"
#include "game/world/Station.h"

namespace Kovrail {

namespace {

// Only the player's own train (not a kind derived from it) wakes and clears stations.
bool IsPlayerTrain(const BaseTrain& train) { return typeid(train) == typeid(PlayerTrain); }

Station* FindStation(std::uint16_t stationId) {
  Station* station = GameManager::Instance ? GameManager::Instance->GetStation(stationId) : nullptr;
  if (!station) engine::Log::Info(engine::Format("Can't find station with number {0}!", stationId));
  return station;
}

}  // namespace

void StationStart::Action(BaseTrain* train) {
  if (!train) return;
  train->SetStationId(StationId);
  if (!IsPlayerTrain(*train)) return;
  if (Station* station = FindStation(StationId)) station->EnableStation(StationLine, train);
}

void StationEnd::Action(BaseTrain* train) {
  if (!train) return;
  train->SetStationId(0);
  if (!IsPlayerTrain(*train)) return;
  Station* station = FindStation(StationId);
  if (!station) return;
  const Platform* platform = station->GetActivePlatform();
  if (platform && platform->ArrivedTrain()) station->DestroyStation();
}

}  // namespace Kovrail
