/*
 * Reflects a line's announcements and searches them in list order by station and track.
 */
#include "game/rules/AnnouncerData.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AnnouncerData, "Kovrail.AnnouncerData", engine::Asset)

namespace Kovrail {

void AnnouncerData::Reflect(engine::TypeBuilder<AnnouncerData>& type) {
  type.Field("AnnouncerSequences", &AnnouncerData::AnnouncerSequences);
}

const AnnouncerSequence* AnnouncerData::GetSequence(std::uint16_t id, std::uint8_t platform) const {
  // If two entries share a station and platform, the earlier one wins.
  for (const AnnouncerSequence& sequence : AnnouncerSequences)
    if (sequence.StationId == id && sequence.Platform == platform) return &sequence;
  // With null, Announcer::Play ends before marking anything as played.
  return nullptr;
}

}  // namespace Kovrail
