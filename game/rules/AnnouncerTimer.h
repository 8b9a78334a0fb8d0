#pragma once

#include "game/rules/BaseAnnouncerItem.h"

namespace Kovrail {

// A pause between the phrases of an announcement; the loudspeaker is left alone.
class AnnouncerTimer : public BaseAnnouncerItem {
  KOVRAIL_TYPE(AnnouncerTimer)

  AnnouncerTimer() { ItemType = AnnouncerItemType::Timer; }

  float Delay = 0.0f;  // seconds of game time

  engine::Routine Play(engine::AudioSource* source) override;
};

}  // namespace Kovrail
