#include "game/route/StationStart.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationStart, "Kovrail.StationStart", Kovrail::RoutePoint)

namespace Kovrail {

void StationStart::Reflect(engine::TypeBuilder<StationStart>& type) {
  type.Field("StationId", &StationStart::StationId);
  type.Field("StationLine", &StationStart::StationLine);
}

}  // namespace Kovrail
