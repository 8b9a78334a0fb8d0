/*
 * Registers a point type that adds no fields or action to RoutePoint.
 */
#include "game/route/Station_OPV.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Station_OPV, "Kovrail.Station_OPV", Kovrail::RoutePoint)

namespace Kovrail {

void Station_OPV::Reflect(engine::TypeBuilder<Station_OPV>&) {}

}  // namespace Kovrail
