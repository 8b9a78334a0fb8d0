#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/PlayerTrain.h"
#include "game/train/Wagon.h"
#include "game/world/Passenger.h"
#include "game/world/PassengersSystem.h"
#include "game/world/Platform.h"
#include "game/world/Station.h"
#include "tests/game/train/TrainTestSupport.h"

// Stations with platforms, a pool of passengers and a player's train with passenger places
// and doorways, on a straight line along +Z (a point every 5 m).
namespace world_tests {

using train_tests::FakeDoors;

// A platform of a test station: its passenger zone and the facts the station gives about it.
struct TestPlatform {
  float multiplier = 0.45f;  // with the passengers setting at 10: exactly 4 passengers
  std::uint8_t line = 1;
  bool lastStation = false;
  glm::vec3 position{3.0f, 0.0f, 0.0f};
  glm::vec3 size{1.0f, 1.0f, 1.0f};  // the zone's world scale
};

class WorldFixture : public train_tests::TrainFixture {
 protected:
  WorldFixture();
  ~WorldFixture() override;

  // The line, with a station's entry and exit points at these indexes (none when negative),
  // and the train's spawn point at 40 (z = 200) facing +Z.
  void BuildLine(int startIndex = -1, int endIndex = -1, std::uint16_t stationId = 7,
                 std::uint8_t stationLine = 1);
  // A passengers system with `poolSize` passengers of one model.
  Kovrail::PassengersSystem* MakePassengers(int poolSize);
  using PlatformSetup = std::function<void(std::vector<engine::GameObject*>& platforms)>;
  // A station with these platforms (children, in order); `beforeWake` may add components
  // to the platform objects before they wake.
  Kovrail::Station* MakeStation(std::uint16_t id, const std::vector<TestPlatform>& platforms,
                                const PlatformSetup& beforeWake = {});
  // Wakes the game manager, which indexes the stations made so far.
  void WakeManager();
  // A train of `wagons` cars, each with `seats` seats and `standing` standing places and
  // one doorway 1.5 m to the world's +x of its centre.
  Kovrail::BaseTrain* MakeTrain(int wagons, int seats, int standing,
                                const char* trainType = "Kovrail.PlayerTrain");
  // Seats `count` pooled passengers in every wagon.
  void Load(Kovrail::BaseTrain& train, int perWagon);
  // Every wagon's doors report `state` (after the train commanded them, as the driver does).
  void SetDoors(Kovrail::BaseTrain& train, Kovrail::DoorState state);
  static FakeDoors& DoorsOf(const Kovrail::Wagon& wagon);

  Kovrail::StationStart* stationStart = nullptr;
  Kovrail::StationEnd* stationEnd = nullptr;
  Kovrail::PassengersSystem* passengers = nullptr;
  Kovrail::Route* route = nullptr;

 private:
  float m_savedScale;
};

// The passengers of a platform that have not yet reached the train.
std::vector<Kovrail::Passenger*> Waiting(const Kovrail::Platform& platform);

}  // namespace world_tests
