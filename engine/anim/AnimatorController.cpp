/*
 * Binds the parts of an animation state machine to the field names they carry in authored data,
 * and adds name lookup and builder calls for machines made in code. Parts refer to one another by
 * name, and the builders don't check that a name exists or is unique. They append in call order,
 * which matters: the first state is the default when none is named, and the first of several equal
 * names is the one found.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::AnimatorParameter, "Engine.AnimatorParameter", void)
KOVRAIL_REGISTER_TYPE(engine::AnimatorState, "Engine.AnimatorState", void)
KOVRAIL_REGISTER_TYPE(engine::AnimatorCondition, "Engine.AnimatorCondition", void)
KOVRAIL_REGISTER_TYPE(engine::AnimatorTransition, "Engine.AnimatorTransition", void)
KOVRAIL_REGISTER_TYPE(engine::AnimatorController, "Engine.AnimatorController", engine::Asset)

namespace engine {

void AnimatorParameter::Reflect(TypeBuilder<AnimatorParameter>& type) {
  type.Field("Name", &AnimatorParameter::name)
      .Field("Type", &AnimatorParameter::type)
      .Field("DefaultFloat", &AnimatorParameter::defaultFloat)
      .Field("DefaultInt", &AnimatorParameter::defaultInt)
      .Field("DefaultBool", &AnimatorParameter::defaultBool);
}

void AnimatorState::Reflect(TypeBuilder<AnimatorState>& type) {
  type.Field("Name", &AnimatorState::name)
      .Field("Duration", &AnimatorState::duration)
      .Field("Loop", &AnimatorState::loop)
      .Field("Speed", &AnimatorState::speed)
      .Field("SpeedParameter", &AnimatorState::speedParameter);
}

void AnimatorCondition::Reflect(TypeBuilder<AnimatorCondition>& type) {
  type.Field("Parameter", &AnimatorCondition::parameter)
      .Field("Mode", &AnimatorCondition::mode)
      .Field("Threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& type) {
  type.Field("From", &AnimatorTransition::from)
      .Field("To", &AnimatorTransition::to)
      .Field("Conditions", &AnimatorTransition::conditions)
      .Field("HasExitTime", &AnimatorTransition::hasExitTime)
      .Field("ExitTime", &AnimatorTransition::exitTime)
      .Field("Duration", &AnimatorTransition::duration)
      .Field("CanTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

// These strings are the keys of the authored asset, so changing one orphans existing data, while
// the C++ members can be renamed freely.
void AnimatorController::Reflect(TypeBuilder<AnimatorController>& type) {
  type.Field("Parameters", &AnimatorController::parameters)
      .Field("States", &AnimatorController::states)
      .Field("Transitions", &AnimatorController::transitions)
      .Field("DefaultState", &AnimatorController::defaultState);
}

// Exact, case-sensitive scan: with states Closed, Open, Open, looking up "Open" gives 1 and index
// 2 is never returned.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  // A default that names no state gives -1 even though states exist; there is no fall back to 0,
  // so check the result before indexing.
  return FindState(defaultState);
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
  AnimatorParameter& parameter = parameters.emplace_back();
  parameter.name = std::move(name);
  parameter.type = type;
  return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, float duration, bool loop) {
  AnimatorState& state = states.emplace_back();
  state.name = std::move(name);
  state.duration = duration;
  state.loop = loop;
  return *this;
}

// Returns the transition instead of the controller, so that When can be chained on it. It starts
// without conditions or exit time and cannot fire until given one.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorTransition& transition = transitions.emplace_back();
  transition.from = std::move(from);
  transition.to = std::move(to);
  return transition;
}

// Each call adds one more condition that must hold: Greater 0.2 and then Less 0.8 on the same
// float make a range.
AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode,
                                             float threshold) {
  AnimatorCondition& condition = conditions.emplace_back();
  condition.parameter = std::move(parameter);
  condition.mode = mode;
  condition.threshold = threshold;
  return *this;
}

}  // namespace engine
