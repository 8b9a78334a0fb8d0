/*
 * Registers a point with no fields of its own whose action raises the at-oborot flag, which stays
 * for OborotEnd to clear; a null train is skipped.
 */
#include "game/route/OborotStart.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/ITrainSoundZones.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::OborotStart, "Kovrail.OborotStart", Kovrail::RoutePoint)

namespace Kovrail {

void OborotStart::Reflect(engine::TypeBuilder<OborotStart>&) {}

void OborotStart::Action(IPointTrain* train) {
  if (ITrainSoundZones* sound = train ? train->GetSoundZones() : nullptr)
    sound->SetTrainAtOborot(true);
}

}  // namespace Kovrail
