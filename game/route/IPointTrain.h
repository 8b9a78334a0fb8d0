#pragma once

#include <cstdint>

namespace engine {
class GameObject;
}

namespace Kovrail {

class BaseTrain;
class ITrainSoundZones;

// A train as the route points' actions see it. The track model sits below the trains, so
// the train implements this and the points' actions stay with the points.
class IPointTrain {
 public:
  virtual ~IPointTrain() = default;
  // The train itself, to hand on to the stations and the drive.
  virtual BaseTrain* AsTrain() = 0;
  // The object of the train root (its speed supervision is found there).
  virtual engine::GameObject& GetTrainObject() = 0;
  // Raises the train's StationChanged when the value changes.
  virtual void SetStationId(std::uint16_t value) = 0;
  // A PlayerTrain and not a kind derived from it: wakes and clears stations.
  virtual bool IsPlayersOwnTrain() const = 0;
  // A PlayerTrain or a kind derived from it: finishes the drive.
  virtual bool IsDrivenByPlayer() const = 0;
  // The active head wagon's sound system; null without one.
  virtual ITrainSoundZones* GetSoundZones() = 0;
};

}  // namespace Kovrail
