// The actions of the spawn and end points reach the scene and the game manager, which the
// track model knows nothing of; they are bound here, where both are visible.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ObjectEnabler.h"
#include "game/drive/GameManager.h"
#include "game/route/EndPoint.h"
#include "game/route/SpawnPoint.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

void SpawnPoint::Action(BaseTrain*) {
  using Assets::Scripts::World::ObjectEnabler;
  // Only the pieces shown right now take part: a piece switched off earlier stays off,
  // even when it carries this point's id.
  for (ObjectEnabler* scenery : ObjectEnabler::ActiveIn(engine::World::Current())) {
    scenery->DisableObject();
    if (scenery->ObjectId() == TonnelObjectId) scenery->EnableObject();
  }
}

void EndPoint::Action(BaseTrain* train) {
  if (!dynamic_cast<PlayerTrain*>(train) || !GameManager::Instance) return;
  GameManager::Instance->FinishRoute(train);
}

}  // namespace Kovrail
