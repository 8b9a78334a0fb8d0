#pragma once

#include "engine/core/Event.h"
#include "game/core/GameTypes.h"

namespace Kovrail::Systems {

// Handler type of ITrainARS::AlsCodeChanged.
using AlsCodeChanged = void(Signalling::ALSCode newCode);

// The train's speed supervision: the speed code received from the track and its verdicts.
class ITrainARS {
 public:
  virtual ~ITrainARS() = default;

  virtual Signalling::ALSCode CurrentCode() const = 0;
  // Raises AlsCodeChanged on every write, also when the code does not change.
  virtual void SetCurrentCode(Signalling::ALSCode code) = 0;
  // The speed is above the limit and has not yet fallen back.
  virtual bool IsOverspeeding() const = 0;
  // The first brake stage did not bring the speed under the limit in time.
  virtual bool VZ1Ineffective() const = 0;
  virtual engine::Event<Signalling::ALSCode>& AlsCodeChanged() = 0;
};

}  // namespace Kovrail::Systems
