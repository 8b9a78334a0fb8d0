#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Routine.h"
#include "game/core/GameTypes.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kovrail {

// One step of a station announcement: a clip, a random clip or a pause. Items are authored
// inside an announcement sequence and shared by every cab that plays it.
class BaseAnnouncerItem : public engine::Reflected {
  KOVRAIL_TYPE(BaseAnnouncerItem)

  AnnouncerItemType ItemType = AnnouncerItemType::Invalid;

  // Finishes when the item is done. The source is the cab's loudspeaker; it outlives the
  // routine, which ends with the announcer's object.
  virtual engine::Routine Play(engine::AudioSource* source);

 protected:
  // Puts the clip on the source, starts it and waits its length in game seconds. Ends at
  // once without a clip or a source. The clip is held by value for the routine's life.
  static engine::Routine PlayClip(engine::AudioSource* source,
                                  engine::AssetRef<engine::AudioClip> clip);
};

}  // namespace Kovrail
