#include "game/route/OborotStart.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::OborotStart, "Kovrail.OborotStart", Kovrail::RoutePoint)

namespace Kovrail {

void OborotStart::Reflect(engine::TypeBuilder<OborotStart>&) {}

}  // namespace Kovrail
