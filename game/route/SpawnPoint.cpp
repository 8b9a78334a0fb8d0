#include "game/route/SpawnPoint.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SpawnPoint, "Kovrail.SpawnPoint", Kovrail::RoutePoint)

namespace Kovrail {

void SpawnPoint::Reflect(engine::TypeBuilder<SpawnPoint>& type) {
  type.Field("StationId", &SpawnPoint::StationId);
  type.Field("TonnelObjectId", &SpawnPoint::TonnelObjectId);
  type.Field("Direction", &SpawnPoint::Direction);
}

}  // namespace Kovrail
