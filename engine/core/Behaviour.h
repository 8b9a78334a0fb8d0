#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A component with an enabled flag and the frame callbacks. The world calls them in the
// order Awake, OnEnable, Start (before the first FixedUpdate/Update), FixedUpdate, Update,
// LateUpdate, OnDisable, OnDestroy. Every callback may create, enable, disable or destroy
// objects; destruction happens at the end of the frame.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Counts SetEnabled calls that changed a flag, in any world: values derived from which
  // behaviours are enabled (the UI's combined canvas groups) are kept until it moves on.
  static std::uint64_t EnabledChanges();
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  // Resting while nothing draws its world (see RestWhileUnwatched).
  bool IsResting() const;

  // Starts a routine owned by this behaviour: it runs at once up to its first wait and ends
  // when this object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The plain versions do nothing and say so: the world stops calling a behaviour that has
  // no version of its own, which thousands of idle components would otherwise cost each frame.
  virtual void FixedUpdate() { m_noFixedUpdate = true; }
  virtual void Update() { m_noUpdate = true; }
  virtual void LateUpdate() { m_noLateUpdate = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  // For work that only feeds the picture (wheels turning, needles, mirror cameras, animation
  // states): while nothing draws its world (World::IsWatched), the world calls none of this
  // behaviour's FixedUpdate, Update and LateUpdate. Its other callbacks and its routines run
  // as always. Call it once, from Awake or Start.
  void RestWhileUnwatched();

 private:
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_startQueued = false;
  bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool m_destroyed = false;
  bool m_noFixedUpdate = false;
  bool m_noUpdate = false;
  bool m_noLateUpdate = false;
  bool m_restsUnwatched = false;
  std::size_t m_callbackIndex = 0;   // slot in the world's callback list
  std::uint8_t m_runningIn = 0;      // bit per running list of the world that holds it
  std::uint32_t m_routineCount = 0;  // routines it owns that have not finished
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
};

}  // namespace engine
