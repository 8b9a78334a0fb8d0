/*
 * Draws a clip anew each time the item is played and waits for PlayClip to finish.
 */
#include "game/rules/AnnouncerRandomSound.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Random.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AnnouncerRandomSound, "Kovrail.AnnouncerRandomSound",
                      Kovrail::BaseAnnouncerItem)

namespace Kovrail {

void AnnouncerRandomSound::Reflect(engine::TypeBuilder<AnnouncerRandomSound>& type) {
  type.Field("Clips", &AnnouncerRandomSound::Clips);
}

engine::Routine AnnouncerRandomSound::Play(engine::AudioSource* source) {
  if (Clips.empty()) co_return;
  // The upper bound is exclusive: three clips give index 0, 1 or 2. The empty list has already
  // returned.
  const int index = engine::Random::Range(0, static_cast<int>(Clips.size()));
  co_await PlayClip(source, Clips[static_cast<std::size_t>(index)]);
}

}  // namespace Kovrail
