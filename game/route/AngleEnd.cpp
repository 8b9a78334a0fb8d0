/*
 * Registers a point with no fields of its own whose action clears the at-angle flag that
 * AngleStart sets; a null train is passed over.
 */
#include "game/route/AngleEnd.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/ITrainSoundZones.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AngleEnd, "Kovrail.AngleEnd", Kovrail::RoutePoint)

namespace Kovrail {

void AngleEnd::Reflect(engine::TypeBuilder<AngleEnd>&) {}

void AngleEnd::Action(IPointTrain* train) {
  if (ITrainSoundZones* sound = train ? train->GetSoundZones() : nullptr)
    sound->SetTrainAtAngle(false);
}

}  // namespace Kovrail
