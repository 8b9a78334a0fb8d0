/*
 * Registers a point type derived from RoutePoint and reflects its list of onward ids, NextPoints.
 */
#include "game/route/SwitchPoint.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SwitchPoint, "Kovrail.SwitchPoint", Kovrail::RoutePoint)

namespace Kovrail {

void SwitchPoint::Reflect(engine::TypeBuilder<SwitchPoint>& type) {
  type.Field("NextPoints", &SwitchPoint::NextPoints);
}

}  // namespace Kovrail
