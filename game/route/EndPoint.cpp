#include "game/route/EndPoint.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::EndPoint, "Kovrail.EndPoint", Kovrail::RoutePoint)

namespace Kovrail {

void EndPoint::Reflect(engine::TypeBuilder<EndPoint>&) {}

}  // namespace Kovrail
