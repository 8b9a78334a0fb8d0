#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "game/rules/BaseAnnouncerItem.h"

namespace Kovrail {

// A phrase picked at random from a few recorded variants (courtesy reminders and the like).
class AnnouncerRandomSound : public BaseAnnouncerItem {
  KOVRAIL_TYPE(AnnouncerRandomSound)

  AnnouncerRandomSound() { ItemType = AnnouncerItemType::RandomSound; }

  std::vector<engine::AssetRef<engine::AudioClip>> Clips;

  // Plays one clip drawn uniformly and waits its length; without clips it ends at once.
  engine::Routine Play(engine::AudioSource* source) override;
};

}  // namespace Kovrail
