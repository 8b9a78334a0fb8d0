/*
 * Writes the terminal station's name and the route number on a text display. Start takes the route
 * number from the train that the parent wagon belongs to, while the destination waits for a call
 * to SetDestination. That call looks the station up in the authored list, so a station can be
 * shown only if it has an entry there.
 */
#include "game/systems/LastStation_M110.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Text.h"
#include "game/frontend/LocalizableText.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::LastStation_M110, "Kovrail.LastStation_M110", void)
KOVRAIL_REGISTER_TYPE(Kovrail::LastStation_M110::TextStationInfo,
                      "Kovrail.LastStation_M110.TextStationInfo", void)

namespace Kovrail {

void LastStation_M110::TextStationInfo::Reflect(engine::TypeBuilder<TextStationInfo>& type) {
  type.Field("StationIndex", &TextStationInfo::StationIndex)
      .Field("DestinationName", &TextStationInfo::DestinationName);
}

void LastStation_M110::Reflect(engine::TypeBuilder<LastStation_M110>& type) {
  type.Field("_destinationText", &LastStation_M110::_destinationText)
      .Field("_routeNumber", &LastStation_M110::_routeNumber)
      .Field("_destinations", &LastStation_M110::_destinations);
}

void LastStation_M110::Start() {
  const Wagon* wagon = GetGameObject().GetComponentInParent<Wagon>(true);
  // Without a wagon or a train the authored number stays on show.
  if (const BaseTrain* train = wagon ? wagon->Train() : nullptr) SetRouteNumber(train->RouteNumber);
}

void LastStation_M110::SetRouteNumber(int number) {
  // The pattern pads with zeros to three digits, so route 7 reads 007.
  if (engine::Text* text = _routeNumber.Get()) text->SetText(engine::Format("{0:000}", number));
}

void LastStation_M110::SetDestination(std::uint16_t index) {
  // The first entry with this index wins, so a later duplicate is never shown. An unknown index is
  // logged and the old name stays.
  const auto match =
      std::find_if(_destinations.begin(), _destinations.end(),
                   [index](const TextStationInfo& info) { return info.StationIndex == index; });
  if (match == _destinations.end()) {
    engine::Log::Error(engine::Format("Can't find destination sign for station {0}!", index));
    return;
  }
  engine::Text* text = _destinationText.Get();
  if (!text) return;
  text->SetText(match->DestinationName);
  // A localizable display shows the name's translation, and keeps it across language changes.
  if (auto* localizable = dynamic_cast<Interface::LocalizableText*>(text)) {
    // The name doubles as the localization key, and it must be stored before UpdateText so that
    // the refresh uses the new destination.
    localizable->m_LocalizationKey = match->DestinationName;
    localizable->UpdateText();
  }
}

}  // namespace Kovrail
