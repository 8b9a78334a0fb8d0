/*
 * Passes door requests to the train-wide toggle and announcements to the announcer on the active
 * head wagon's object; without a head wagon or an announcer there, an announcement request does
 * nothing.
 */
#include "game/train/AITrain.h"

#include "engine/assets/TypeBuilder.h"
#include "game/core/IAnnouncer.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AITrain, "Kovrail.AITrain", Kovrail::BaseTrain)

namespace Kovrail {

void AITrain::Reflect(engine::TypeBuilder<AITrain>&) {}

void AITrain::ChangeDoorsState() { ToggleDoors(); }

void AITrain::PlayAnnouncer() {
  HeadWagon* head = ActiveHeadWagon.Get();
  if (auto* announcer = head ? head->GetGameObject().GetComponent<IAnnouncer>() : nullptr)
    announcer->PlayAnnouncer();
}

HeadWagon* AITrain::GetHead() { return ActiveHeadWagon.Get(); }

}  // namespace Kovrail
