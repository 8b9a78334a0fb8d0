#include "game/route/StationEnd.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationEnd, "Kovrail.StationEnd", Kovrail::RoutePoint)

namespace Kovrail {

void StationEnd::Reflect(engine::TypeBuilder<StationEnd>& type) {
  type.Field("StationId", &StationEnd::StationId);
}

}  // namespace Kovrail
