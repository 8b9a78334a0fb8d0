#include "game/route/AngleStart.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AngleStart, "Kovrail.AngleStart", Kovrail::RoutePoint)

namespace Kovrail {

void AngleStart::Reflect(engine::TypeBuilder<AngleStart>&) {}

}  // namespace Kovrail
