/*
 * Reflects the point's speed code and, on Action, hands the point and the train's root object to
 * ALSPointAction, with null standing for no train.
 */
#include "game/route/ALSPoint.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/route/ALSPointAction.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::ALSPoint, "Kovrail.ALSPoint", Kovrail::RoutePoint)

namespace Kovrail {

void ALSPoint::Reflect(engine::TypeBuilder<ALSPoint>& type) {
  type.Field("ALSCode", &ALSPoint::ALSCode);
}

void ALSPoint::Action(IPointTrain* train) {
  ALSPointAction(*this, train ? &train->GetTrainObject() : nullptr);
}

}  // namespace Kovrail
