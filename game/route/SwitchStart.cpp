/*
 * Registers SwitchStart as a kind of RoutePoint that adds no fields.
 */
#include "game/route/SwitchStart.h"

#include "engine/assets/FieldCodec.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SwitchStart, "Kovrail.SwitchStart", Kovrail::RoutePoint)

namespace Kovrail {

void SwitchStart::Reflect(engine::TypeBuilder<SwitchStart>&) {}

}  // namespace Kovrail
