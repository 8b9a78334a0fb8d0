#include "game/route/OborotEnd.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::OborotEnd, "Kovrail.OborotEnd", Kovrail::RoutePoint)

namespace Kovrail {

void OborotEnd::Reflect(engine::TypeBuilder<OborotEnd>&) {}

}  // namespace Kovrail
