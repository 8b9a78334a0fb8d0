/*
 * Passes a train's arrival at a switch on to its sound zones, and reflects no fields of its own.
 */
#include "game/route/SwitchStart.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/core/ITrainSoundZones.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SwitchStart, "Kovrail.SwitchStart", Kovrail::RoutePoint)

namespace Kovrail {

void SwitchStart::Reflect(engine::TypeBuilder<SwitchStart>&) {}

void SwitchStart::Action(IPointTrain* train) {
  // The train may be null at spawn, so it is tested before its sound zones.
  if (ITrainSoundZones* sound = train ? train->GetSoundZones() : nullptr) sound->SetTrainAtSwitch();
}

}  // namespace Kovrail
