#include "game/route/ALSPoint.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::ALSPoint, "Kovrail.ALSPoint", Kovrail::RoutePoint)

namespace Kovrail {

void ALSPoint::Reflect(engine::TypeBuilder<ALSPoint>& type) {
  type.Field("ALSCode", &ALSPoint::ALSCode);
}

}  // namespace Kovrail
