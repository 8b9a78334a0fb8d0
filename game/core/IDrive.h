#pragma once

#include <cstdint>

#include "game/core/GameTypes.h"

class TrainUI;

namespace Kovrail {

class AnnouncerData;
class BaseTrain;
class IStation;
class PassengersSystem;
class Route;
struct TrainMapData;

// The drive as the areas below game/drive see it: the line's route, stations and map data,
// the pause state and the player's train, and what they ask of the drive. The game manager
// is its only implementation; it is found through the world's ActiveDrive.
class IDrive {
 public:
  virtual ~IDrive() = default;

  virtual Route* DriveRoute() const = 0;
  // Nothing for id 0; an id no station carries logs "Can't find station with id {0}".
  virtual IStation* FindStation(std::uint16_t id) const = 0;
  // The line's display data for a train type (null without map data or an entry).
  virtual const TrainMapData* GetTrainData(TrainType train) const = 0;
  virtual bool HasMapData() const = 0;
  virtual const AnnouncerData* GetAnnouncerData() const = 0;
  // The terminal stations at the line's start and far ends (0 without map data).
  virtual std::uint16_t StartStationId() const = 0;
  virtual std::uint16_t LastStationId() const = 0;
  virtual BaseTrain* GetPlayerTrain() const = 0;
  virtual PassengersSystem* GetPassengersSystem() const = 0;
  virtual bool IsGamePaused() const = 0;

  // Hands out train ids 1..255, then 1 again.
  virtual std::uint8_t GetTrainId() = 0;
  // The driving display announces itself when it starts.
  virtual void SetTrainUI(::TrainUI& ui) = 0;
  // The player leaves the cab on foot / is back in the cab.
  virtual void SpawnPlayer() = 0;
  virtual void DestroyPlayer() = 0;
  // The player's train reached the end of the line; acts the first time only.
  virtual void FinishRoute(BaseTrain* train) = 0;
};

}  // namespace Kovrail
