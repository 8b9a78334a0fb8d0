// The sound-zone points' actions need the train's sound system, which the track model only
// knows by name; they are bound here, where both are visible.
#include "game/route/AngleEnd.h"
#include "game/route/AngleStart.h"
#include "game/route/OborotEnd.h"
#include "game/route/OborotStart.h"
#include "game/route/SwitchStart.h"
#include "game/systems/SoundSystem.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

namespace Kovrail {

namespace {

// A train without an active sound system ignores the sound points.
SoundSystem* SoundOf(BaseTrain* train) {
  if (!train) return nullptr;
  if (SoundSystem* sound = train->ActiveSoundSystem.Get()) return sound;
  // A sound system added to the cab after the train looked for one.
  HeadWagon* head = train->ActiveHeadWagon.Get();
  return head ? head->GetGameObject().GetComponent<SoundSystem>() : nullptr;
}

}  // namespace

void SwitchStart::Action(BaseTrain* train) {
  if (SoundSystem* sound = SoundOf(train)) sound->TrainAtSwitch = true;
}

void AngleStart::Action(BaseTrain* train) {
  if (SoundSystem* sound = SoundOf(train)) sound->TrainAtAngle = true;
}

void AngleEnd::Action(BaseTrain* train) {
  if (SoundSystem* sound = SoundOf(train)) sound->TrainAtAngle = false;
}

void OborotStart::Action(BaseTrain* train) {
  if (SoundSystem* sound = SoundOf(train)) sound->TrainAtOborot = true;
}

void OborotEnd::Action(BaseTrain* train) {
  if (SoundSystem* sound = SoundOf(train)) sound->TrainAtOborot = false;
}

}  // namespace Kovrail
