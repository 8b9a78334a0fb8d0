/*
 * Handles a train passing out of a platform zone; a repeated call on a later frame clears the same
 * number again.
 */
#include "game/route/StationEnd.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/IStation.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationEnd, "Kovrail.StationEnd", Kovrail::RoutePoint)

namespace Kovrail {

void StationEnd::Reflect(engine::TypeBuilder<StationEnd>& type) {
  type.Field("StationId", &StationEnd::StationId);
}

void StationEnd::Action(IPointTrain* train) {
  if (!train) return;
  // Runs before the player test so computer trains are cleared too; Announcer::Update takes a
  // change to 0 as leaving.
  train->SetStationId(0);
  if (!train->IsPlayersOwnTrain()) return;
  IStation* station = FindStation(*train, StationId);
  if (station && station->HoldsArrivedTrain()) station->DestroyStation();
}

}  // namespace Kovrail
