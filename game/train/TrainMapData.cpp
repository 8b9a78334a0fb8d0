/*
 * Holds the look of a train type on a line and finds a station's sign picture by a linear search
 * with a black fallback.
 */
#include "game/train/TrainMapData.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::LastStationSign, "Kovrail.LastStationSign", void)
KOVRAIL_REGISTER_TYPE(Kovrail::TrainMapData, "Kovrail.TrainMapData", void)

namespace Kovrail {

void LastStationSign::Reflect(engine::TypeBuilder<LastStationSign>& type) {
  type.Field("Texture", &LastStationSign::Texture).Field("Index", &LastStationSign::Index);
}

void TrainMapData::Reflect(engine::TypeBuilder<TrainMapData>& type) {
  type.Field("TrainType", &TrainMapData::TrainType)
      .Field("InteriorSchemeTexture", &TrainMapData::InteriorSchemeTexture)
      .Field("LastStationSigns", &TrainMapData::LastStationSigns);
}

std::shared_ptr<engine::Texture> TrainMapData::GetLastStationTexture(
    std::uint16_t stationIndex) const {
  // The first sign with the index wins, so a second entry for the same station is not reached.
  for (const LastStationSign& sign : LastStationSigns)
    if (sign.Index == stationIndex) return sign.Texture.Shared();
  // Shared by every sign without a picture; nobody writes into it.
  static const auto black =
      std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
  // The single pixel is made on the first miss, and later misses get the same texture.
  return black;
}

}  // namespace Kovrail
