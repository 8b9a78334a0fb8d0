#include "game/rules/BaseAnnouncerItem.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

KOVRAIL_REGISTER_TYPE(Kovrail::BaseAnnouncerItem, "Kovrail.BaseAnnouncerItem", void)

namespace Kovrail {

// The kind is fixed by the class, so it is not an authored field.
void BaseAnnouncerItem::Reflect(engine::TypeBuilder<BaseAnnouncerItem>&) {}

engine::Routine BaseAnnouncerItem::Play(engine::AudioSource*) { co_return; }

engine::Routine BaseAnnouncerItem::PlayClip(engine::AudioSource* source,
                                            engine::AssetRef<engine::AudioClip> clip) {
  if (!source || !clip) co_return;
  source->SetClip(clip);
  source->Play();
  // The wait follows the clip's own length, not the loudspeaker: a paused game stops both.
  co_await engine::WaitForSeconds{clip->GetLength()};
}

}  // namespace Kovrail
