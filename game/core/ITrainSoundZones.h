#pragma once

namespace Kovrail {

// The track's sound zones as a train's sound system plays them (switch clatter, curve
// squeal, turnaround), switched by the route points the train passes.
class ITrainSoundZones {
 public:
  virtual ~ITrainSoundZones() = default;
  // Only ever set by a point; the sound system clears it after playing the clatter.
  virtual void SetTrainAtSwitch() = 0;
  virtual void SetTrainAtAngle(bool value) = 0;
  virtual void SetTrainAtOborot(bool value) = 0;
};

}  // namespace Kovrail
