#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail {

class BaseTrain;

namespace Systems {

// An on-board system of a train (traction, brakes, speed supervision...). The train finds
// its systems when it is initialised, calls Init once on each and then Calculate on each,
// in that order, on every physics step.
class BaseSystem : public engine::Behaviour {
  KOVRAIL_TYPE(BaseSystem)

  // The train this system belongs to; null until Init. The train calls the system, and the
  // system sits on the train's object or one of its children, so the train is alive whenever
  // the system runs.
  BaseTrain* Train() const { return m_train; }

  virtual void Init(BaseTrain* train);
  // One physics step; the step length is engine::Time::DeltaTime().
  virtual void Calculate();

 private:
  BaseTrain* m_train = nullptr;
};

}  // namespace Systems
}  // namespace Kovrail
