#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/IAnnouncer.h"
#include "game/rules/BaseAnnouncerItem.h"

namespace engine {
class AudioSource;
}

namespace Kovrail {

class BaseTrain;
class HeadWagon;
class IDrive;
class IStation;

// The station announcer of one cab. The driver's button plays the arrival announcement of
// the station while the doors are still closed and the departure announcement once they
// have been opened; a player who opens the doors without the first, or leaves after
// opening them without the second, is penalised (never at the line's two terminals, never
// a computer train). Only the announcer of the cab in use watches the train. A line whose
// announcements could not be read penalises nobody: each announcement counts as made (the
// game manager names the file once).
class Announcer : public engine::Behaviour, public IAnnouncer {
  KOVRAIL_TYPE(Announcer)
  using ItemList = std::vector<std::shared_ptr<BaseAnnouncerItem>>;

  engine::Ref<engine::AudioSource> AnnouncerSource;  // the cab's loudspeaker, authored
  engine::Ref<BaseTrain> Train;
  engine::Ref<HeadWagon> Wagon;
  bool AI = false;
  std::uint16_t LastStationId = 0;  // the station number seen on the previous frame
  bool ArrivalPlayed = false;
  bool DepartmentPlayed = false;
  bool DoorsOpened = false;
  bool _ArrivalPenaltyAdded = false;

  void Init(BaseTrain* train) override;
  void PlayAnnouncer() override;

  // Plays the announcement the station calls for now; ends at once when there is none.
  engine::Routine Play(IStation* station);
  // Plays the items one after another on the loudspeaker.
  engine::Routine PlaySequence(ItemList items);

  void Update() override;

 private:
  // A copy of `items` in a list an earlier announcement gave back: announcing during the drive
  // reuses that storage instead of making a new list.
  ItemList CopyOfList(const ItemList& items);
  // Lists long enough for the longest announcement of the drive, made at load.
  void MakeSpareLists();
  IDrive* Drive() const;
  bool IsTerminal(std::uint16_t stationId) const;
  bool HasAnnouncements() const;
  void CheckDeparture(std::uint16_t newStationId);
  void CheckArrival(BaseTrain& train);

  std::vector<ItemList> m_spareLists;  // emptied item lists, kept for their storage
};

}  // namespace Kovrail
