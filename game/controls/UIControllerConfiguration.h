#pragma once

#include <cstdint>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "game/core/GameTypes.h"

namespace engine {
class Texture;
}

namespace Kovrail {

// How a controls layout behaves for one train model: the slider's picture, whether the
// step buttons repeat while held, and the factor of the shown position number.
class UIControllerConfiguration : public engine::Asset {
  KOVRAIL_TYPE(UIControllerConfiguration)

  TrainType trainType = TrainType::Type_81_71;
  engine::AssetRef<engine::Texture> sliderControllerImage;
  Interface::PositionChangeMode positionChangeMode = Interface::PositionChangeMode::Click;
  std::int32_t multiplier = 1;
};

}  // namespace Kovrail
