#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// How a transition condition tests its parameter. If / IfNot test a bool or a trigger;
// Greater, Less, Equals and NotEqual compare a float or an integer with the threshold.
enum class AnimatorConditionMode {
  If = 0,
  IfNot = 1,
  Greater = 2,
  Less = 3,
  Equals = 4,
  NotEqual = 5
};

struct AnimatorParameter : Reflected {
  KOVRAIL_TYPE(AnimatorParameter)
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// One animation state. `duration` is the clip length in seconds at speed 1 (0: a state
// without length, finished as soon as it is entered). The state plays at `speed` times the
// value of the float parameter `speedParameter` when one is named.
struct AnimatorState : Reflected {
  KOVRAIL_TYPE(AnimatorState)
  std::string name;
  float duration = 1.0f;
  bool loop = false;
  float speed = 1.0f;
  std::string speedParameter;
};

struct AnimatorCondition : Reflected {
  KOVRAIL_TYPE(AnimatorCondition)
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

// A move from state `from` (empty: from any state) to state `to` when every condition
// holds and, with `hasExitTime`, once the state has played `exitTime` of its length
// (normalised: 1 is the end of the clip; a looping state passes it again every loop).
// A transition needs a condition or an exit time; one with neither never fires. Triggers
// named by the conditions are consumed when it fires. `duration` is the blend time in
// seconds, during which the animator is in transition.
struct AnimatorTransition : Reflected {
  KOVRAIL_TYPE(AnimatorTransition)
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.0f;
  // For transitions from any state: whether it may restart the state it leads to.
  bool canTransitionToSelf = false;

  // Adds a condition (builder for controllers made in code).
  AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode,
                           float threshold = 0.0f);
};

// The authored state machine of an Animator: parameters with their defaults, states and
// transitions. Usable inline in the Animator's fields or as an asset file
// {"type": "Engine.AnimatorController", "fields": {"Parameters": [...], "States": [...],
//  "Transitions": [...], "DefaultState": "Closed"}}.
class AnimatorController : public Asset {
  KOVRAIL_TYPE(AnimatorController)
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  // Empty: the first state.
  std::string defaultState;

  // Index of the state with this name, or -1.
  int FindState(std::string_view name) const;
  // The state entered first, or -1 without states.
  int DefaultStateIndex() const;

  // Builders for controllers made in code (tests, tools). The transition reference lasts
  // until the next AddTransition.
  AnimatorController& AddParameter(std::string name, AnimatorParameterType type);
  AnimatorController& AddState(std::string name, float duration = 1.0f, bool loop = false);
  AnimatorTransition& AddTransition(std::string from, std::string to);
};

}  // namespace engine
