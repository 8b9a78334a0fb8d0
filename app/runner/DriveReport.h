#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/drive/StandingWatch.h"

namespace engine {
class World;
}

namespace Kovrail {

class PlayerTrain;

// What a headless drive reports: how it ended, the clock, the penalties, the passengers and
// the reward, and per station whether the train stopped, opened its doors and how many
// passengers boarded and alighted, and the longest time a train of the drive stood outside a
// station. It watches the player's train from Attach on; Frame is
// called once per frame.
class DriveReport {
 public:
  struct StationVisit {
    std::uint16_t id = 0;
    bool visited = false;
    bool stopped = false;
    bool doorsOpened = false;
    std::int32_t boarded = 0;
    std::int32_t alighted = 0;
  };

  // Remembers the economy as it stands before the drive, to report what the drive added.
  void Begin();
  void Attach(PlayerTrain& train);
  void Frame();
  // Closes the visit in progress and lists the stations never visited, by id.
  void End(engine::World& world);

  const std::vector<StationVisit>& Stations() const { return m_visits; }
  std::int32_t MoneyAdded() const;
  std::int32_t ExperienceAdded() const;

  // The report as one JSON object; `extra` members (a JSON object text) are merged in first.
  std::string ToJson(bool finished, bool failed, double simTime, double wallTime,
                     std::uint64_t frames, const std::string& extra) const;

  // Experience gathered since level 1, level targets included.
  static std::int64_t TotalExperience(std::int32_t level, std::int32_t experience);

 private:
  void OnStationChanged(std::uint16_t newStationId);
  void CloseVisit();
  StationVisit& VisitOf(std::uint16_t id);

  engine::Ref<PlayerTrain> m_train;
  engine::Subscription m_stationSubscription;
  engine::Subscription m_doorsSubscription;
  std::vector<StationVisit> m_visits;
  std::uint16_t m_current = 0;
  std::int32_t m_totalAtEntry = 0;
  std::int32_t m_loadAtEntry = 0;
  std::int32_t m_moneyBefore = 0;
  std::int64_t m_experienceBefore = 0;
  StandingWatch m_waits;
};

}  // namespace Kovrail
