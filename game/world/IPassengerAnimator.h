#pragma once

namespace Kovrail::World {

// What a passenger asks of its animation: walking, sitting, and switching the animation
// component on and off. Implemented once for the engine's state machine and once for the
// instanced-animation player.
class IPassengerAnimator {
 public:
  virtual ~IPassengerAnimator() = default;

  virtual void SetIsWalking(bool value) = 0;
  virtual void SetIsSitting(bool value) = 0;
  // The animator component's own switch.
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace Kovrail::World
