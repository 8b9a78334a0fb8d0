#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "game/rules/BaseAnnouncerItem.h"

namespace Kovrail {

// A fixed recorded phrase of an announcement.
class AnnouncerSound : public BaseAnnouncerItem {
  KOVRAIL_TYPE(AnnouncerSound)

  AnnouncerSound() { ItemType = AnnouncerItemType::Sound; }

  engine::AssetRef<engine::AudioClip> Clip;

  // Plays the clip on the source and waits its length; without a clip it ends at once.
  engine::Routine Play(engine::AudioSource* source) override;
};

}  // namespace Kovrail
