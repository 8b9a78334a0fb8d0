/*
 * Registers a point with no fields of its own whose action raises the at-angle flag, which stays
 * for AngleEnd to clear; a null train is skipped.
 */
#include "game/route/AngleStart.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/ITrainSoundZones.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AngleStart, "Kovrail.AngleStart", Kovrail::RoutePoint)

namespace Kovrail {

void AngleStart::Reflect(engine::TypeBuilder<AngleStart>&) {}

void AngleStart::Action(IPointTrain* train) {
  if (ITrainSoundZones* sound = train ? train->GetSoundZones() : nullptr)
    sound->SetTrainAtAngle(true);
}

}  // namespace Kovrail
