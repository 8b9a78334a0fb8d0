/*
 * Gives a passing train its station number and hands the player's train, with the platform line,
 * to the station.
 */
#include "game/route/StationStart.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/IStation.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationStart, "Kovrail.StationStart", Kovrail::RoutePoint)

namespace Kovrail {

void StationStart::Reflect(engine::TypeBuilder<StationStart>& type) {
  type.Field("StationId", &StationStart::StationId);
  type.Field("StationLine", &StationStart::StationLine);
}

void StationStart::Action(IPointTrain* train) {
  if (!train) return;
  // Computer trains need the number too, so it comes before the player test; repeats write the
  // same value, which Announcer::Update sees as no change.
  train->SetStationId(StationId);
  if (!train->IsPlayersOwnTrain()) return;
  if (IStation* station = FindStation(*train, StationId))
    station->EnableStation(StationLine, train->AsTrain());
}

}  // namespace Kovrail
