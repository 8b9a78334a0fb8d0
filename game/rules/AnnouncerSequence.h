#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "game/rules/BaseAnnouncerItem.h"

// The announcements of one station for one track: what plays while the train pulls in
// (before the doors open) and what plays before it leaves (after they opened).
class AnnouncerSequence : public engine::Reflected {
  KOVRAIL_TYPE(AnnouncerSequence)

  std::uint16_t StationId = 0;
  std::uint8_t Platform = 0;  // the track number, as a platform's Line
  std::vector<std::shared_ptr<Kovrail::BaseAnnouncerItem>> ArrivalSequenceList;
  std::vector<std::shared_ptr<Kovrail::BaseAnnouncerItem>> DepartmentSequenceList;
};
