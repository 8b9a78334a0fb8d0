#pragma once

namespace Kovrail {

// The horn source of a head wagon's sound system, as the train plays it.
class ITrainHorn {
 public:
  virtual ~ITrainHorn() = default;
  virtual float HornVolume() const = 0;
  virtual void SetHornVolume(float volume) = 0;
  virtual void PlayHorn() = 0;
  virtual void StopHorn() = 0;
};

}  // namespace Kovrail
