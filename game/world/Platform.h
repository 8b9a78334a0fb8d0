#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {

class Passenger;
class PassengersSystem;
class PlayerTrain;
class StationDoors;

// One platform of a station: fills with waiting passengers when the station wakes and,
// while the player's train stands at it with open doors, lets the train's passengers out
// and hands the train to as many waiting passengers as it has free places. The platform
// object's frame is the zone: its x and z world scale are the size of the rectangle in which
// passengers appear.
class Platform : public engine::Behaviour {
  KOVRAIL_TYPE(Platform)

  engine::Transform* Zone = nullptr;
  float PassengersCountMultiplier = 0.0f;  // how busy the platform is
  std::uint8_t Line = 1;                   // the track it serves
  bool LastStation = false;                // a terminus: nobody waits, everybody alights
  std::int32_t MustLeftPassengers = 0;
  // The waiting passengers; an entry is emptied when its passenger has reached the train.
  // Null once released by Destroy.
  std::unique_ptr<std::vector<engine::Ref<Passenger>>> SpawnedPassengers;
  bool IsBoarded = false;  // boarding was started for this visit
  engine::Ref<StationDoors> _stationDoors;

  Platform();
  ~Platform() override;

  PlayerTrain* ArrivedTrain() const { return _arrivedTrain.Get(); }

  void Populate(std::uint8_t line, PlayerTrain* train);
  void Destroy();
  void TryBoardPassengers();
  // A passenger taken from `slot` has reached its doorway: the slot no longer holds it.
  void ForgetPassenger(std::size_t slot);

  void Awake() override;
  void Update() override;

 private:
  engine::Routine LazyPopulate(std::uint8_t line, engine::Ref<PlayerTrain> train);
  PassengersSystem* FindPassengersSystem() const;
  bool PlatformDoorsOpen() const;

  engine::Ref<PlayerTrain> _arrivedTrain;
  engine::RoutineHandle _population;
};

}  // namespace Kovrail
