#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kovrail {
class BaseTrain;
class HeadWagon;
}  // namespace Kovrail

namespace Kovrail::Systems {

// The status lines of a driver's screen (the M110's): whether the doors are closed, and the
// station the train stands at or runs to next, by its localized name. The wording is
// authored with the screen, as text or as a localization key; "{0}" in a station line
// stands for the name. It only reads the train.
class DriverScreenStatus : public engine::Behaviour {
  KOVRAIL_TYPE(DriverScreenStatus)

  engine::Ref<engine::Text> _doorsText;
  engine::Ref<engine::Text> _stationText;
  std::string _doorsClosed = "#Cab.DoorsClosed";
  std::string _doorsOpen = "#Cab.DoorsOpen";
  std::string _atStation = "#Cab.AtStation";      // while the train is at a station
  std::string _nextStation = "#Cab.NextStation";  // between stations: the next one ahead
  engine::Ref<BaseTrain> _train;
  engine::Ref<HeadWagon> _headWagon;

  void ShowDoors(DoorState state);
  void ShowStation(std::uint16_t stationId);
  // The id of the first station whose entry lies ahead of the head wagon on its track;
  // 0 when there is none (the end of the line, or no route).
  std::uint16_t NextStationAhead() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A localization key's text in the current language; anything else (or an undefined key)
  // as it is.
  static std::string Localized(const std::string& text);

  // Between stations with no next one found yet: the wagons stand on the track only after
  // their first frame, so the search is tried again now and then.
  bool m_nextPending = false;
  float m_sinceSearch = 0.0f;  // seconds
  engine::Subscription m_doorsChanged;
  engine::Subscription m_stationChanged;
};

}  // namespace Kovrail::Systems
