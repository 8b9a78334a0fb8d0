#include "game/route/SwitchStart.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SwitchStart, "Kovrail.SwitchStart", Kovrail::RoutePoint)

namespace Kovrail {

void SwitchStart::Reflect(engine::TypeBuilder<SwitchStart>&) {}

}  // namespace Kovrail
