/*
 * Waits out Delay on the engine's timer and ignores the source it is given, so whatever the
 * loudspeaker is playing carries on.
 */
#include "game/rules/AnnouncerTimer.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AnnouncerTimer, "Kovrail.AnnouncerTimer", Kovrail::BaseAnnouncerItem)

namespace Kovrail {

void AnnouncerTimer::Reflect(engine::TypeBuilder<AnnouncerTimer>& type) {
  type.Field("Delay", &AnnouncerTimer::Delay);
}

engine::Routine AnnouncerTimer::Play(engine::AudioSource*) {
  co_await engine::WaitForSeconds{Delay};
}

}  // namespace Kovrail
