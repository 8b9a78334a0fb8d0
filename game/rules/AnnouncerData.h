#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/rules/AnnouncerSequence.h"

namespace Kovrail {

// Every station announcement of one line, referenced by the line's map data.
class AnnouncerData : public engine::Asset {
  KOVRAIL_TYPE(AnnouncerData)

  std::vector<AnnouncerSequence> AnnouncerSequences;

  // The first sequence of this station and track, or null.
  const AnnouncerSequence* GetSequence(std::uint16_t id, std::uint8_t platform) const;
};

}  // namespace Kovrail
