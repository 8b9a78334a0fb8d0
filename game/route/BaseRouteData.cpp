/*
 * Registers the route asset base with no reflected fields; derived kinds hold the points.
 */
#include "game/route/BaseRouteData.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::BaseRouteData, "Kovrail.BaseRouteData", engine::Asset)

namespace Kovrail {

void BaseRouteData::Reflect(engine::TypeBuilder<BaseRouteData>&) {}

}  // namespace Kovrail
