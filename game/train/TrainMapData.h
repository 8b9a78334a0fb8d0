#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// The destination-sign picture of one terminal station.
struct LastStationSign : engine::Reflected {
  KOVRAIL_TYPE(LastStationSign)
  engine::AssetRef<engine::Texture> Texture;
  std::uint16_t Index = 0;  // station id
};

// How one train type looks on one line: the line scheme inside the wagons and the pictures
// of the destination signs. An element of the line's map data.
struct TrainMapData : engine::Reflected {
  KOVRAIL_TYPE(TrainMapData)
  Kovrail::TrainType TrainType = Kovrail::TrainType::Type_81_71;
  engine::AssetRef<engine::Texture> InteriorSchemeTexture;
  std::vector<LastStationSign> LastStationSigns;

  // The sign picture of station `stationIndex`; a plain black picture when there is none.
  std::shared_ptr<engine::Texture> GetLastStationTexture(std::uint16_t stationIndex) const;
};

}  // namespace Kovrail
