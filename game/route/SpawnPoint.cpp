#include "game/route/SpawnPoint.h"

#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/core/ObjectEnabler.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SpawnPoint, "Kovrail.SpawnPoint", Kovrail::RoutePoint)

namespace Kovrail {

void SpawnPoint::Reflect(engine::TypeBuilder<SpawnPoint>& type) {
  type.Field("StationId", &SpawnPoint::StationId);
  type.Field("TonnelObjectId", &SpawnPoint::TonnelObjectId);
  type.Field("Direction", &SpawnPoint::Direction);
}

void SpawnPoint::Action(IPointTrain*) {
  using Assets::Scripts::World::ObjectEnabler;
  // Only the pieces shown right now take part: a piece switched off earlier stays off,
  // even when it carries this point's id.
  const std::vector<ObjectEnabler*>& active = ObjectEnabler::ActiveIn(engine::World::Current());
  // By index: a piece woken by the switching may make the list move.
  for (std::size_t i = 0; i < active.size(); ++i) {
    ObjectEnabler* scenery = active[i];
    scenery->DisableObject();
    if (scenery->ObjectId() == TonnelObjectId) scenery->EnableObject();
  }
}

}  // namespace Kovrail
