/*
 * Registers a marker component whose one reflected field is the DoorPoint flag.
 */
#include "game/route/Waypoint.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Waypoint, "Kovrail.Waypoint", void)

namespace Kovrail {

void Waypoint::Reflect(engine::TypeBuilder<Waypoint>& type) {
  type.Field("DoorPoint", &Waypoint::DoorPoint);
}

}  // namespace Kovrail
