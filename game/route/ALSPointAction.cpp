/*
 * Hands a point's speed code to the train's supervision, found by its interface so that no
 * concrete train type is needed.
 */
#include "game/route/ALSPointAction.h"

#include "engine/core/GameObject.h"
#include "game/core/ITrainARS.h"
#include "game/route/ALSPoint.h"

namespace Kovrail {

void ALSPointAction(const ALSPoint& point, engine::GameObject* trainObject) {
  if (!trainObject) return;
  if (auto* ars = trainObject->GetComponent<Systems::ITrainARS>())
    ars->SetCurrentCode(point.ALSCode);
}

}  // namespace Kovrail
