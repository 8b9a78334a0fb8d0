#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"
#include "game/route/IPointTrain.h"

namespace Kovrail {

class Wagon;
class HeadWagon;
class ITrainSoundZones;
class RoutePoint;
class ITrainHorn;
namespace Systems {
class BaseSystem;
}

// The root of a train: its speed, its on-board systems, the aggregated doors and the
// station it is at. Runs the systems every physics step and moves the wagons every frame.
class BaseTrain : public engine::Behaviour, public IPointTrain {
  KOVRAIL_TYPE(BaseTrain)
  using DoorsStateChangedDelegate = void(DoorState newState);
  using StationChangedDelegate = void(std::uint16_t newStationId);

  Kovrail::TrainType TrainType = Kovrail::TrainType::Type_81_71;
  std::vector<Systems::BaseSystem*> TrainSystems;
  float Speed = 0.0f;  // km/h, never negative
  std::int32_t TotalPassengers = 0;
  std::int32_t RouteNumber = 0;
  DoorState DoorsState = DoorState::Closed;
  std::vector<Wagon*> Wagons;
  bool CabineLightEnabled = false;
  bool PultLightEnabled = false;
  bool HeadLightEnabled = false;
  engine::Ref<HeadWagon> ActiveHeadWagon;
  engine::Ref<HeadWagon> LastWagon;
  engine::Ref<ITrainSoundZones> ActiveSoundSystem;
  // The horn of the active head wagon's sound system; refreshed with ActiveSoundSystem.
  engine::Ref<ITrainHorn> ActiveHorn;
  Kovrail::ReverserPosition ReverserPosition = Kovrail::ReverserPosition::Forward;
  DoorSide DoorsSide = DoorSide::Left;

  engine::Event<DoorState> DoorsStateChanged;
  engine::Event<std::uint16_t> StationChanged;

  std::uint8_t Id() const { return _trainId; }
  std::uint16_t StationId() const { return _stationId; }
  // Raises StationChanged with the new value before storing it (handlers still read the old).
  void SetStationId(std::uint16_t value) override;

  bool OnStation() const { return _stationId != 0; }
  bool ExactOnStation() const;
  bool AnyOnStation() const;
  bool IsStopped() const { return Speed < 0.1f; }
  // What the gradient adds to the speed, km/h per second (negative uphill).
  float GradientAcceleration() const;
  std::int32_t PassengersCount() const;
  std::int32_t FreePlaces() const;
  glm::vec3 CenterPoint() const;
  std::size_t WagonsCount() const { return Wagons.size(); }
  // Height of the rear head wagon above the front one, metres: negative on a climb, 0 without
  // both heads. Every frame the speed gains GradientFactor km/h per second per metre of it.
  float HeightOfRearAboveFront() const;
  static constexpr float GradientFactor = 0.45f;

  virtual void ChangeDoorsState() = 0;
  virtual void EnableCabineLight() = 0;
  virtual void EnablePultLight() = 0;
  virtual void EnableHeadLight() = 0;
  virtual void PlayAnnouncer() = 0;
  virtual void SetHorn(bool value) = 0;
  virtual HeadWagon* GetHead() = 0;
  virtual void Initialize(const std::vector<Wagon*>& trainWagons, Kovrail::TrainType type);
  virtual bool CanExit() = 0;

  void FindActiveHead();
  ITrainSoundZones* GetActiveSoundSystem() const;

  // What the route points' actions see of the train.
  BaseTrain* AsTrain() override { return this; }
  engine::GameObject& GetTrainObject() override { return GetGameObject(); }
  bool IsPlayersOwnTrain() const override;
  bool IsDrivenByPlayer() const override;
  ITrainSoundZones* GetSoundZones() override;

  void FixedUpdate() override;  // runs the systems
  void Update() override;       // drag, gradient, wagons

 protected:
  // The doors toggle both kinds share: open on the station's side, or close.
  void ToggleDoors();
  // The side on which the doors of station `StationId` open; Left without a station.
  DoorSide GetStationDoorsSide() const;

  std::uint8_t _trainId = 0;
  std::uint16_t _stationId = 0;
  DoorState _lastDoorState = DoorState::Closed;
  std::vector<bool> _doorsStates;

 private:
  void OnWagonDoorsChanged(std::size_t wagonIndex, DoorState newState);
  void RefreshActiveSoundSystem();

  std::vector<engine::Subscription> _doorSubscriptions;
};

}  // namespace Kovrail
