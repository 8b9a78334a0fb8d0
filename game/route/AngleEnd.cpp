#include "game/route/AngleEnd.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AngleEnd, "Kovrail.AngleEnd", Kovrail::RoutePoint)

namespace Kovrail {

void AngleEnd::Reflect(engine::TypeBuilder<AngleEnd>&) {}

}  // namespace Kovrail
