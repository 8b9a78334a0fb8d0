#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/IDestinationSign.h"
#include "game/core/IRouteNumberDisplay.h"

namespace engine {
class Text;
}

namespace Kovrail {

// The M110's destination display: the terminal station's name and the route number.
class LastStation_M110 : public engine::Behaviour,
                         public IDestinationSign,
                         public IRouteNumberDisplay {
  KOVRAIL_TYPE(LastStation_M110)

  struct TextStationInfo : engine::Reflected {
    KOVRAIL_TYPE(TextStationInfo)
    std::uint16_t StationIndex = 0;
    std::string DestinationName;
  };

  engine::Ref<engine::Text> _destinationText;
  engine::Ref<engine::Text> _routeNumber;
  std::vector<TextStationInfo> _destinations;

  // Shows the train's route number.
  void Start() override;
  void SetDestination(std::uint16_t index) override;
  void SetRouteNumber(int number) override;
};

}  // namespace Kovrail
