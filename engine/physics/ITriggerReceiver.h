#pragma once

namespace engine {

class Collider;

// Implemented by components that want to hear when a trigger volume and another collider
// start or stop overlapping. Both objects of the pair hear it: the trigger's components
// get the other collider, the other object's components get the trigger. Only components
// on the collider's own object are told (parents are not). A disabled behaviour hears
// nothing.
class ITriggerReceiver {
 public:
  virtual ~ITriggerReceiver() = default;
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
};

}  // namespace engine
