/*
 * Plays one fixed clip by handing the authored Clip to the base class's PlayClip and finishing
 * when that nested routine does.
 */
#include "game/rules/AnnouncerSound.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AnnouncerSound, "Kovrail.AnnouncerSound", Kovrail::BaseAnnouncerItem)

namespace Kovrail {

void AnnouncerSound::Reflect(engine::TypeBuilder<AnnouncerSound>& type) {
  type.Field("Clip", &AnnouncerSound::Clip);
}

engine::Routine AnnouncerSound::Play(engine::AudioSource* source) {
  co_await PlayClip(source, Clip);
}

}  // namespace Kovrail
