/*
 * Collects what happened during a drive and writes it out as JSON. Begin records the economy,
 * Attach subscribes to the train's station and door events, Frame samples what has no event, and
 * End closes the last visit and adds the remaining stations. m_current ties these together: it
 * holds the station being visited, or 0 between stations. Begin must run before the drive changes
 * money or experience, since the gains are differences from its values.
 */
#include "app/runner/DriveReport.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/drive/GameManager.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/PlayerTrain.h"
#include "game/world/PassengersSystem.h"
#include "game/world/Station.h"

namespace Kovrail {

// Adds the targets of all levels already passed to the progress within the current one: level 3
// with 50 gives the first two targets plus 50. Unlike the raw experience, this total can be
// compared across a level change.
std::int64_t DriveReport::TotalExperience(std::int32_t level, std::int32_t experience) {
  std::int64_t total = experience;
  for (std::int32_t passed = 1; passed < level && passed <= EconomyManager::MaxLevel; ++passed)
    total += EconomyManager::ExperienceLevels[static_cast<std::size_t>(passed - 1)];
  return total;
}

void DriveReport::Begin() {
  m_moneyBefore = EconomyManager::Money();
  m_experienceBefore = TotalExperience(EconomyManager::Level(), EconomyManager::Experience());
}

void DriveReport::Attach(PlayerTrain& train) {
  m_train = &train;
  // One visit per station at most: the list is made whole here, not grown during the drive.
  m_visits.reserve(train.GetWorld().FindObjectsOfType<Station>(true).size());
  // Both handlers capture this report's address, so it must not move while they are subscribed.
  m_stationSubscription =
      train.StationChanged.Subscribe([this](std::uint16_t id) { OnStationChanged(id); });
  m_doorsSubscription = train.DoorsStateChanged.Subscribe([this](DoorState state) {
    if (state == DoorState::Open && m_current != 0) VisitOf(m_current).doorsOpened = true;
  });
  // A train already at a station has had its change event, so that visit is opened by hand.
  if (train.StationId() != 0) OnStationChanged(train.StationId());
}

void DriveReport::Frame() {
  // Sampled every frame and never reset: one stopped frame during the visit is enough.
  if (m_train && m_current != 0 && m_train->IsStopped()) VisitOf(m_current).stopped = true;
  if (GameManager::Instance) m_waits.Frame(GameManager::Instance->Trains, engine::Time::Elapsed());
}

void DriveReport::OnStationChanged(std::uint16_t newStationId) {
  // Must come first, as it still needs the old station's id and entry counts.
  CloseVisit();
  m_current = newStationId;
  if (newStationId == 0 || !m_train) return;
  VisitOf(newStationId).visited = true;
  m_totalAtEntry = m_train->TotalPassengers;
  m_loadAtEntry = m_train->PassengersCount();
}

void DriveReport::CloseVisit() {
  if (m_current == 0 || !m_train) return;
  StationVisit& visit = VisitOf(m_current);
  const std::int32_t boarded = m_train->TotalPassengers - m_totalAtEntry;
  visit.boarded += boarded;
  // Alighting is inferred from the load. Entering with 100 aboard, boarding 30 and leaving with 80
  // gives 100 + 30 - 80 = 50.
  visit.alighted += std::max(0, m_loadAtEntry + boarded - m_train->PassengersCount());
  m_current = 0;
}

// Finds or creates the record. The reference lasts only until another record is added, which may
// move the list.
DriveReport::StationVisit& DriveReport::VisitOf(std::uint16_t id) {
  for (StationVisit& visit : m_visits)
    if (visit.id == id) return visit;
  m_visits.push_back({});
  m_visits.back().id = id;
  return m_visits.back();
}

void DriveReport::End(engine::World& world) {
  CloseVisit();
  std::vector<std::uint16_t> unvisited;
  for (const Station* station : world.FindObjectsOfType<Station>(true)) {
    const bool known =
        std::any_of(m_visits.begin(), m_visits.end(),
                    [&](const StationVisit& visit) { return visit.id == station->Id; });
    if (!known && station->Id != 0) unvisited.push_back(station->Id);
  }
  // Sorted so that the added stations come in id order, after those visited.
  std::sort(unvisited.begin(), unvisited.end());
  for (std::uint16_t id : unvisited) VisitOf(id);
  m_stationSubscription = {};
  m_doorsSubscription = {};
}

std::int32_t DriveReport::MoneyAdded() const { return EconomyManager::Money() - m_moneyBefore; }

std::int32_t DriveReport::ExperienceAdded() const {
  return static_cast<std::int32_t>(
      TotalExperience(EconomyManager::Level(), EconomyManager::Experience()) - m_experienceBefore);
}

std::string DriveReport::ToJson(bool finished, bool failed, double simTime, double wallTime,
                                std::uint64_t frames, const std::string& extra) const {
  nlohmann::ordered_json report = nlohmann::ordered_json::object();
  if (!extra.empty()) {
    // With exceptions off, malformed text yields a value that is not an object and is ignored. The
    // assignments below overwrite members of the same name.
    const auto members = nlohmann::ordered_json::parse(extra, nullptr, false);
    if (members.is_object()) report = members;
  }
  report["finished"] = finished;
  report["failed"] = failed;
  report["simTime"] = simTime;
  report["wallTime"] = wallTime;
  report["frames"] = frames;
  auto penalties = nlohmann::ordered_json::array();
  for (std::int32_t i = 0; i < PenaltySystem::Count(); ++i)
    penalties.push_back(ToString(PenaltySystem::GetPenaltyAtIndex(i)));
  report["penalties"] = penalties;
  report["penaltyCost"] = PenaltySystem::GetFullPenaltyCost();
  report["passengersSpawned"] = PassengersSystem::SpawnedPassengersCount;
  report["passengersBoarded"] = m_train ? m_train->TotalPassengers : 0;
  report["moneyAdded"] = MoneyAdded();
  report["experienceAdded"] = ExperienceAdded();
  report["money"] = EconomyManager::Money();
  report["experience"] = EconomyManager::Experience();
  report["level"] = EconomyManager::Level();
  auto stations = nlohmann::ordered_json::array();
  for (const StationVisit& visit : m_visits) {
    stations.push_back({{"id", visit.id},
                        {"visited", visit.visited},
                        {"stopped", visit.stopped},
                        {"doorsOpened", visit.doorsOpened},
                        {"boarded", visit.boarded},
                        {"alighted", visit.alighted}});
  }
  report["stations"] = stations;
  report["longestWaitOutsideStation"] = m_waits.LongestWaitOutsideStation();
  return report.dump(2);
}

}  // namespace Kovrail
