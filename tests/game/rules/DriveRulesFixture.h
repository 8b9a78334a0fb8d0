#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "game/core/ITrainDoors.h"
#include "game/rules/AnnouncerData.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/BaseTrain.h"
#include "game/world/Station.h"
#include "tests/game/train/TrainTestSupport.h"

namespace rules_tests {

// Doors that report what the test says: open or closed at once, and whether every
// opening of the side stands at the platform.
class AlignedDoors : public engine::Behaviour, public Kovrail::ITrainDoors {
  KOVRAIL_TYPE(AlignedDoors)
  Kovrail::DoorState CurrentState() const override { return m_state; }
  Kovrail::DoorSide CurrentSide() const override { return m_side; }
  void SetCurrentSide(Kovrail::DoorSide side) override { m_side = side; }
  void ChangeState(Kovrail::DoorState) override {}
  const std::vector<engine::Transform*>& GetEntrances(Kovrail::DoorSide) override {
    return entrances;
  }
  bool IsAllEntrancesAvailable() const override { return allAvailable; }
  engine::Event<Kovrail::DoorState>& CurrentDoorsStateChanged() override { return m_changed; }

  void Report(Kovrail::DoorState state) {
    m_state = state;
    m_changed.Raise(state);
  }

  std::vector<engine::Transform*> entrances;
  bool allAvailable = true;

 private:
  Kovrail::DoorState m_state = Kovrail::DoorState::Closed;
  Kovrail::DoorSide m_side = Kovrail::DoorSide::Left;
  engine::Event<Kovrail::DoorState> m_changed;
};

// A drive woken on a straight line with stations 1 to 4 (1 and 4 the terminals), each with
// one platform of track 1, and the player's two-car train standing at station 1's spawn
// point. The train's cabs carry an announcer and its root the penalty manager (unless the
// test leaves them out).
class DriveRulesFixture : public train_tests::TrainFixture {
 public:
  // A silent clip of this many seconds.
  static engine::AssetRef<engine::AudioClip> Clip(double seconds);

 protected:
  static constexpr std::uint16_t kStartStation = 1;
  static constexpr std::uint16_t kMiddleStation = 2;
  static constexpr std::uint16_t kLastStation = 4;

  DriveRulesFixture();
  ~DriveRulesFixture() override;

  // Wakes the drive; `parts` as for TrainFixture (the fixture's doors are added).
  void Wake(train_tests::TrainParts parts);
  train_tests::TrainParts WithAnnouncer() const;
  train_tests::TrainParts WithPenaltyManager() const;

  // Sequences for station `id`, track 1.
  AnnouncerSequence& AddSequence(std::uint16_t id);

  // The train enters the station (its platform receives the train) and stops there.
  void Arrive(std::uint16_t id, float speed = 0.0f);
  void Leave();
  void SetDoors(Kovrail::DoorState state);
  void SetAligned(bool aligned);
  std::vector<Kovrail::PenaltyType> Penalties() const;

  Kovrail::Station* StationAt(std::uint16_t id) const { return stations.at(id - 1); }

  std::shared_ptr<Kovrail::AnnouncerData> announcements =
      std::make_shared<Kovrail::AnnouncerData>();
  std::vector<Kovrail::Station*> stations;
  GameManager* drive = nullptr;
  Kovrail::BaseTrain* train = nullptr;
};

}  // namespace rules_tests
