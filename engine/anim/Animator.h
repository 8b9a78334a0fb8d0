#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays an animation state machine on its object: named float, integer, bool and trigger
// parameters steer transitions between states, advanced every frame in Update by the frame
// time times `speed`. The controller is authored inline ("Controller") or as an asset
// ("ControllerAsset", which wins when set). Parameters that the controller does not declare
// are reported once per name and otherwise ignored, as are calls of the wrong type.
// Parameters may be set while the animator is disabled; only the states stand still.
// The state is kept across disabling (a re-enabled animator goes on where it stopped).
// The states only pick what is drawn: while nothing draws the world the machine rests as if
// disabled, and takes no triggers (a trigger only starts a transition, and a resting machine
// makes none).
class Animator : public Behaviour {
  KOVRAIL_TYPE(Animator)
  Animator() = default;

  // Replaces the controller (copied, so copies of the object keep it) and restarts the
  // machine with the controller's parameter defaults.
  void SetController(const AnimatorController& controller);
  const AnimatorController& GetController() const;

  // Multiplier of the frame time; never negative.
  float GetSpeed() const { return m_speed; }
  void SetSpeed(float speed);

  bool HasParameter(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  // Also reads whether a trigger is set.
  bool GetBool(std::string_view name) const;
  // Stays set until a transition that tests it fires, or until reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Empty without states.
  std::string GetCurrentStateName() const;
  // Time in the current state over its duration (grows past 1 as a looping state repeats).
  float GetCurrentStateNormalizedTime() const;
  bool IsInTransition() const;
  // The state being blended to; empty when not in transition.
  std::string GetNextStateName() const;
  // Jumps to a state at once (no blend); false, reported, for an unknown state.
  bool Play(std::string_view state, float normalizedTime = 0.0f);

  // Steps the machine by some seconds of animation (Update passes frame time × speed).
  void Advance(float seconds);

  // Builds the machine when the object first wakes, so that a pooled object (a passenger)
  // builds it while its pool fills rather than on the frame it is first shown.
  void Awake() override;
  void Update() override;

 private:
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    float floatValue = 0.0f;
    int intValue = 0;
    bool boolValue = false;  // bools and triggers
  };

  // Parameter lookup by name; builds the runtime from the controller on first use.
  Parameter* Find(std::string_view name, AnimatorParameterType type, bool allowTrigger = false);
  const Parameter* Find(std::string_view name, AnimatorParameterType type,
                        bool allowTrigger = false) const;
  void EnsureBuilt() const;
  void Rebuild() const;
  void Report(const std::string& message) const;
  float StateSpeed(int state) const;
  float NormalizedTime(int state, float seconds) const;
  bool ExitTimeReached(float exitTime, float before, float after) const;
  // The controller's transitions with names resolved to indices and what a frame reads kept
  // side by side, so that a frame compares no strings and touches little memory (a scene
  // has hundreds of animators).
  struct ResolvedCondition {
    int parameter = -1;  // -1: no such parameter
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
  };
  struct ResolvedTransition {
    int transition = 0;  // index in the controller
    int to = -1;         // index of the target state; also its name index (-1: unknown)
    std::uint32_t firstCondition = 0;
    std::uint32_t conditionCount = 0;
    float exitTime = 1.0f;
    bool hasExitTime = false;
    bool canTransitionToSelf = false;
  };
  void ResolveNames() const;
  bool ConditionsHold(const ResolvedTransition& resolved) const;
  bool TryTransitions(float normalizedBefore, float normalizedAfter, bool fromAnyState);
  void BeginTransition(const AnimatorTransition& transition, int target);
  void ParametersChanged() { ++m_parameterVersion; }

  AnimatorController m_controller;
  AssetRef<AnimatorController> m_controllerAsset;
  float m_speed = 1.0f;

  // Runtime, made from the controller when first needed (fields are read before that).
  mutable bool m_built = false;
  mutable std::vector<Parameter> m_parameters;
  mutable int m_state = -1;
  mutable float m_stateTime = 0.0f;  // seconds of animation in the current state
  mutable int m_nextState = -1;
  mutable float m_nextStateTime = 0.0f;
  mutable float m_transitionTime = 0.0f;
  mutable float m_transitionDuration = 0.0f;
  mutable std::set<std::string, std::less<>> m_reported;
  // Made with the parameters; refreshed should the controller be replaced behind our back.
  mutable const AnimatorController* m_resolvedFor = nullptr;
  mutable std::vector<int> m_stateNames;       // per state: first state with the same name
  mutable std::vector<int> m_speedParameters;  // per state: its speed parameter's index or -1
  // The transitions that can fire (a condition or an exit time), in authored order: first
  // those from any state, then those of each state's name, as m_stateGroups delimits them.
  mutable std::vector<ResolvedTransition> m_resolvedTransitions;
  mutable std::vector<ResolvedCondition> m_resolvedConditions;
  mutable std::uint32_t m_anyStateCount = 0;
  mutable std::vector<std::uint32_t> m_stateGroups;   // per name index: begin; then the end
  mutable std::size_t m_resolvedTransitionCount = 0;  // of the controller, when resolved
  // Per name index: a transition that may fire from it (its own or from any state) waits for
  // an exit time, so that time alone can make it fire.
  mutable std::vector<bool> m_timedGroups;
  // Conditions read nothing but the parameters: once no transition fired from a state whose
  // transitions wait for no exit time, none will until a parameter changes or the state does.
  mutable std::uint64_t m_parameterVersion = 0;
  mutable int m_quietState = -1;
  mutable std::uint64_t m_quietVersion = 0;
};

}  // namespace engine
