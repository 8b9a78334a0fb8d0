/*
 * Finishes the drive when a player-driven train reaches the point, finding the current drive
 * through the world's ActiveDrive service; a null train, another train or no current drive makes
 * the action do nothing.
 */
#include "game/route/EndPoint.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::EndPoint, "Kovrail.EndPoint", Kovrail::RoutePoint)

namespace Kovrail {

void EndPoint::Reflect(engine::TypeBuilder<EndPoint>&) {}

void EndPoint::Action(IPointTrain* train) {
  if (!train || !train->IsDrivenByPlayer()) return;
  if (IDrive* drive = train->GetTrainObject().GetWorld().GetService<ActiveDrive>().Get())
    drive->FinishRoute(train->AsTrain());
}

}  // namespace Kovrail
