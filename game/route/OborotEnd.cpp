/*
 * Registers a point with no fields of its own whose action clears the at-oborot flag that
 * OborotStart sets; a null train is passed over.
 */
#include "game/route/OborotEnd.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/ITrainSoundZones.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::OborotEnd, "Kovrail.OborotEnd", Kovrail::RoutePoint)

namespace Kovrail {

void OborotEnd::Reflect(engine::TypeBuilder<OborotEnd>&) {}

void OborotEnd::Action(IPointTrain* train) {
  if (ITrainSoundZones* sound = train ? train->GetSoundZones() : nullptr)
    sound->SetTrainAtOborot(false);
}

}  // namespace Kovrail
