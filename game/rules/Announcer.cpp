#include "game/rules/Announcer.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/core/IStation.h"
#include "game/rules/AnnouncerData.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/AITrain.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Announcer, "Kovrail.Announcer", void)

namespace Kovrail {

void Announcer::Reflect(engine::TypeBuilder<Announcer>& type) {
  type.Field("AnnouncerSource", &Announcer::AnnouncerSource);
}

void Announcer::Init(BaseTrain* train) {
  Train = train;
  AI = train && train->GetTypeInfo() == &AITrain::StaticType();
  Wagon = GetGameObject().GetComponent<HeadWagon>();
  MakeSpareLists();
}

void Announcer::MakeSpareLists() {
  // One announcement plays at a time; the second list serves one started as another ends.
  constexpr std::size_t kSpareLists = 2;
  const IDrive* drive = Drive();
  const AnnouncerData* data = drive ? drive->GetAnnouncerData() : nullptr;
  if (!data) return;
  std::size_t longest = 0;
  for (const AnnouncerSequence& sequence : data->AnnouncerSequences)
    longest = std::max(
        {longest, sequence.ArrivalSequenceList.size(), sequence.DepartmentSequenceList.size()});
  m_spareLists.reserve(kSpareLists);
  while (m_spareLists.size() < kSpareLists) m_spareLists.emplace_back();
  for (ItemList& list : m_spareLists) list.reserve(longest);
}

bool Announcer::IsTerminal(std::uint16_t stationId) const {
  const IDrive* drive = Drive();
  return drive && (stationId == drive->LastStationId() || stationId == drive->StartStationId());
}

bool Announcer::HasAnnouncements() const {
  const IDrive* drive = Drive();
  return drive && drive->GetAnnouncerData();
}

void Announcer::Update() {
  HeadWagon* wagon = Wagon.Get();
  BaseTrain* train = Train.Get();
  if (!wagon || !train || !wagon->IsEnabled()) return;

  const std::uint16_t stationId = train->StationId();
  if (stationId != LastStationId) {
    CheckDeparture(stationId);
    ArrivalPlayed = false;
    DepartmentPlayed = false;
    DoorsOpened = false;
    _ArrivalPenaltyAdded = false;
    LastStationId = stationId;
  }
  if (train->DoorsState != DoorState::Open) return;
  CheckArrival(*train);
  DoorsOpened = true;
}

void Announcer::CheckDeparture(std::uint16_t newStationId) {
  // Only a train that has just left a station where it opened its doors owes a departure
  // announcement.
  if (AI || DepartmentPlayed || LastStationId == 0 || newStationId != 0 || !DoorsOpened) return;
  if (IsTerminal(LastStationId) || !HasAnnouncements()) return;
  PenaltySystem::AddPenalty(PenaltyType::UNUSED_ANNOUNCER_ON_DEPART);
}

void Announcer::CheckArrival(BaseTrain& train) {
  // Made on the first frame with the doors open at this station only: doors opened while
  // still rolling use that frame up without a penalty.
  if (AI || ArrivalPlayed || DoorsOpened || _ArrivalPenaltyAdded || !train.AnyOnStation()) return;
  if (!train.IsStopped() || IsTerminal(LastStationId) || train.StationId() == 0) return;
  if (!HasAnnouncements()) return;
  PenaltySystem::AddPenalty(PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE);
  _ArrivalPenaltyAdded = true;
}

void Announcer::PlayAnnouncer() {
  engine::AudioSource* source = AnnouncerSource.Get();
  BaseTrain* train = Train.Get();
  if (!source) {
    engine::Log::Warning("Announcer '" + GetGameObject().GetName() + "' has no loudspeaker");
    return;
  }
  if (!train || LastStationId == 0 || source->IsPlaying()) return;
  IDrive* drive = Drive();
  StartRoutine(Play(drive ? drive->FindStation(train->StationId()) : nullptr));
}

engine::Routine Announcer::Play(IStation* station) {
  engine::AudioSource* source = AnnouncerSource.Get();
  if (!station || !source || source->IsPlaying()) co_return;
  const std::int32_t line = station->ActivePlatformLine();
  if (line < 0) co_return;  // the station has not received the player's train
  const IDrive* drive = Drive();
  const AnnouncerData* data = drive ? drive->GetAnnouncerData() : nullptr;
  const AnnouncerSequence* sequence =
      data ? data->GetSequence(station->GetId(), static_cast<std::uint8_t>(line)) : nullptr;
  // Without the line's announcements the press counts as the announcement.
  if (!sequence && data) co_return;

  // An announcement counts as used from the moment it starts, however short it is.
  const ItemList* items = nullptr;
  if (DoorsOpened) {
    DepartmentPlayed = true;
    if (sequence) items = &sequence->DepartmentSequenceList;
  } else {
    if (ArrivalPlayed) co_return;
    ArrivalPlayed = true;
    if (sequence) items = &sequence->ArrivalSequenceList;
  }
  // Without the line's announcements (no data at all) the press alone counts.
  if (!items) co_return;
  co_await PlaySequence(CopyOfList(*items));
}

Announcer::ItemList Announcer::CopyOfList(const ItemList& items) {
  ItemList copy;
  if (!m_spareLists.empty()) {
    copy = std::move(m_spareLists.back());
    m_spareLists.pop_back();
  }
  copy.assign(items.begin(), items.end());
  return copy;
}

IDrive* Announcer::Drive() const {
  return GetGameObject().GetWorld().GetService<ActiveDrive>().Get();
}

engine::Routine Announcer::PlaySequence(ItemList items) {
  // The items are held by this routine, so a map reloaded meanwhile cannot pull them away.
  for (const std::shared_ptr<BaseAnnouncerItem>& item : items)
    if (item) co_await item->Play(AnnouncerSource.Get());
  items.clear();
  m_spareLists.push_back(std::move(items));
}

}  // namespace Kovrail
