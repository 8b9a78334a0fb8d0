/*
 * Runs a state machine over an AnimatorController: named parameters decide when the current state
 * gives way to another, at once or through a timed blend. Rebuild copies the declared parameters
 * and picks the start state, and ResolveNames then turns the controller's names into indices that
 * the per-frame code uses. Each Update goes through Advance, which moves state time on, tests
 * any-state transitions before the state's own, and lets BeginTransition start the first that
 * passes. Setters write parameters between steps and mark real changes, because Advance skips
 * transition tests while nothing they depend on has changed. Mistakes in names and types become
 * one-time warnings, not failures.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(engine::Animator, "Engine.Animator", void)

namespace engine {

void Animator::Reflect(TypeBuilder<Animator>& type) {
  type.Field("Controller", &Animator::m_controller)
      .Field("ControllerAsset", &Animator::m_controllerAsset)
      .Field("Speed", &Animator::m_speed);
}

namespace {

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

}  // namespace

// Drops the asset because GetController prefers it and would go on returning it instead of the
// copy made here. The rebuild puts parameters back to their defaults, returns to the default state
// and ends any blend.
void Animator::SetController(const AnimatorController& controller) {
  m_controller = controller;
  m_controllerAsset = {};
  Rebuild();
}

const AnimatorController& Animator::GetController() const {
  return m_controllerAsset ? *m_controllerAsset : m_controller;
}

// A negative speed becomes 0, since Advance ignores negative time.
void Animator::SetSpeed(float speed) { m_speed = std::max(speed, 0.0f); }

void Animator::EnsureBuilt() const {
  if (!m_built) Rebuild();
}

// Const because getters reach it through EnsureBuilt on first use. Parameters must be filled
// before ResolveNames, which looks up their indices.
void Animator::Rebuild() const {
  const AnimatorController& controller = GetController();
  m_parameters.clear();
  for (const AnimatorParameter& declared : controller.parameters) {
    Parameter parameter{declared.name, declared.type};
    parameter.floatValue = declared.defaultFloat;
    parameter.intValue = declared.defaultInt;
    // A trigger starts unset whatever its declared default, so it can't fire a transition before
    // SetTrigger is called.
    parameter.boolValue = declared.type == AnimatorParameterType::Bool && declared.defaultBool;
    m_parameters.push_back(std::move(parameter));
  }
  m_state = controller.DefaultStateIndex();
  // An unknown default state falls back to the first one with a warning. With no states at all the
  // index stays negative, and Advance and the getters treat that as having no state.
  if (m_state < 0 && !controller.states.empty()) {
    Report("default state '" + controller.defaultState + "' does not exist");
    m_state = 0;
  }
  m_stateTime = 0.0f;
  m_nextState = -1;
  m_transitionTime = 0.0f;
  m_built = true;
  ResolveNames();
}

// Lays the transitions out flat: those from any state first, then one run per source state, each
// run in the controller's order. With states Idle and Run and transitions T0 Idle to Run, T1 any
// to Idle, T2 Run to Idle, the list is T1, T0, T2, m_anyStateCount is 1 and m_stateGroups is 1, 2,
// 3. State s owns the entries from m_stateGroups[s] up to, but not including, m_stateGroups[s +
// 1].
void Animator::ResolveNames() const {
  const AnimatorController& controller = GetController();
  m_resolvedFor = &controller;
  // Lookups as the by-name code does them: a state or a speed parameter is the first of its
  // name, a condition's parameter the last.
  auto lastParameter = [this](const std::string& name) {
    int found = -1;
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
      if (m_parameters[i].name == name) found = static_cast<int>(i);
    return found;
  };
  auto firstParameter = [this](const std::string& name) {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
      if (m_parameters[i].name == name) return static_cast<int>(i);
    return -1;
  };
  m_stateNames.clear();
  m_speedParameters.clear();
  for (const AnimatorState& state : controller.states) {
    // States that share a name map to the first of them: A, B, A gives 0, 1, 0. Transitions are
    // grouped under that first index.
    m_stateNames.push_back(controller.FindState(state.name));
    m_speedParameters.push_back(
        state.speedParameter.empty() ? -1 : firstParameter(state.speedParameter));
  }
  // Source name index per transition that can fire; -2 for any state, -1 for none.
  std::vector<int> from;
  for (const AnimatorTransition& transition : controller.transitions) {
    if (!transition.hasExitTime && transition.conditions.empty())
      from.push_back(-1);  // never fires
    else
      from.push_back(transition.from.empty() ? -2 : controller.FindState(transition.from));
  }
  m_resolvedTransitions.clear();
  m_resolvedConditions.clear();
  auto add = [&](std::size_t index) {
    const AnimatorTransition& transition = controller.transitions[index];
    ResolvedTransition& resolved = m_resolvedTransitions.emplace_back();
    resolved.transition = static_cast<int>(index);
    resolved.to = controller.FindState(transition.to);
    resolved.firstCondition = static_cast<std::uint32_t>(m_resolvedConditions.size());
    resolved.conditionCount = static_cast<std::uint32_t>(transition.conditions.size());
    resolved.exitTime = transition.exitTime;
    resolved.hasExitTime = transition.hasExitTime;
    resolved.canTransitionToSelf = transition.canTransitionToSelf;
    for (const AnimatorCondition& condition : transition.conditions)
      m_resolvedConditions.push_back(ResolvedCondition{lastParameter(condition.parameter),
                                                       condition.mode, condition.threshold});
  };
  for (std::size_t i = 0; i < from.size(); ++i)
    if (from[i] == -2) add(i);
  m_anyStateCount = static_cast<std::uint32_t>(m_resolvedTransitions.size());
  m_stateGroups.clear();
  for (std::size_t state = 0; state < controller.states.size(); ++state) {
    m_stateGroups.push_back(static_cast<std::uint32_t>(m_resolvedTransitions.size()));
    for (std::size_t i = 0; i < from.size(); ++i)
      if (from[i] == static_cast<int>(state)) add(i);
  }
  // The closing entry gives the last state an end to its run.
  m_stateGroups.push_back(static_cast<std::uint32_t>(m_resolvedTransitions.size()));
  m_resolvedTransitionCount = controller.transitions.size();
  auto timed = [this](std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t t = begin; t < end; ++t)
      if (m_resolvedTransitions[t].hasExitTime) return true;
    return false;
  };
  // A state counts as timed if it or any state has a transition with an exit time, because then
  // the mere passing of time can fire one.
  const bool anyTimed = timed(0, m_anyStateCount);
  m_timedGroups.assign(controller.states.size(), anyTimed);
  for (std::size_t state = 0; state < controller.states.size(); ++state)
    if (!anyTimed) m_timedGroups[state] = timed(m_stateGroups[state], m_stateGroups[state + 1]);
  // An earlier finding that nothing can fire was made with the old transitions.
  m_quietState = -1;
}

// Each distinct message is logged once per animator, so a mistake met every frame doesn't flood
// the log. Rebuild leaves the set alone, so a repeated mistake stays silent after a controller
// change too.
void Animator::Report(const std::string& message) const {
  if (!m_reported.insert(message).second) return;
  Log::Warning("Animator on '" + GetGameObject().GetName() + "': " + message);
}

// The first parameter of that name decides: if its type is wrong the search ends with a warning,
// even if a later one of the same name would fit. allowTrigger lets GetBool read a trigger as
// well.
const Animator::Parameter* Animator::Find(std::string_view name, AnimatorParameterType type,
                                          bool allowTrigger) const {
  EnsureBuilt();
  for (const Parameter& parameter : m_parameters) {
    if (parameter.name != name) continue;
    if (parameter.type == type ||
        (allowTrigger && parameter.type == AnimatorParameterType::Trigger))
      return &parameter;
    Report("parameter '" + parameter.name + "' is a " + TypeName(parameter.type) + ", not a " +
           TypeName(type));
    return nullptr;
  }
  Report("parameter '" + std::string(name) + "' does not exist");
  return nullptr;
}

Animator::Parameter* Animator::Find(std::string_view name, AnimatorParameterType type,
                                    bool allowTrigger) {
  return const_cast<Parameter*>(std::as_const(*this).Find(name, type, allowTrigger));
}

bool Animator::HasParameter(std::string_view name) const {
  EnsureBuilt();
  return std::any_of(m_parameters.begin(), m_parameters.end(),
                     [name](const Parameter& parameter) { return parameter.name == name; });
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Float)) {
    // Compares bits so that writing the same NaN again is no change; with != it would count as one
    // on every call and keep Advance testing transitions.
    if (std::bit_cast<std::uint32_t>(parameter->floatValue) != std::bit_cast<std::uint32_t>(value))
      ParametersChanged();
    parameter->floatValue = value;
  }
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* parameter = Find(name, AnimatorParameterType::Float);
  return parameter ? parameter->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Int)) {
    if (parameter->intValue != value) ParametersChanged();
    parameter->intValue = value;
  }
}

int Animator::GetInteger(std::string_view name) const {
  const Parameter* parameter = Find(name, AnimatorParameterType::Int);
  return parameter ? parameter->intValue : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Bool)) {
    if (parameter->boolValue != value) ParametersChanged();
    parameter->boolValue = value;
  }
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* parameter = Find(name, AnimatorParameterType::Bool, true);
  return parameter && parameter->boolValue;
}

void Animator::SetTrigger(std::string_view name) {
  // While the world is unwatched the trigger is dropped, not kept for later, and its name isn't
  // checked either. The other setters store their values regardless.
  if (!GetGameObject().GetWorld().IsWatched()) return;
  if (Parameter* parameter = Find(name, AnimatorParameterType::Trigger)) {
    if (!parameter->boolValue) ParametersChanged();
    parameter->boolValue = true;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Trigger)) {
    if (parameter->boolValue) ParametersChanged();
    parameter->boolValue = false;
  }
}

std::string Animator::GetCurrentStateName() const {
  EnsureBuilt();
  return m_state >= 0 ? GetController().states[static_cast<std::size_t>(m_state)].name
                      : std::string();
}

// Not wrapped for looping states: 2.5 means halfway through the third loop.
float Animator::GetCurrentStateNormalizedTime() const {
  EnsureBuilt();
  return m_state >= 0 ? NormalizedTime(m_state, m_stateTime) : 0.0f;
}

bool Animator::IsInTransition() const { return m_nextState >= 0; }

std::string Animator::GetNextStateName() const {
  return m_nextState >= 0 ? GetController().states[static_cast<std::size_t>(m_nextState)].name
                          : std::string();
}

// Jumps without a blend and cancels one in progress. A normalizedTime of 0.5 in a 2 s state starts
// it at 1 s. An unknown name leaves the current state and blend untouched.
bool Animator::Play(std::string_view state, float normalizedTime) {
  EnsureBuilt();
  int index = GetController().FindState(state);
  if (index < 0) {
    Report("state '" + std::string(state) + "' does not exist");
    return false;
  }
  m_state = index;
  m_stateTime = normalizedTime * GetController().states[static_cast<std::size_t>(index)].duration;
  m_nextState = -1;
  return true;
}

// The state's own speed, multiplied by its speed parameter if it names one. A missing or non-float
// parameter reads as 0 through GetFloat, so the state stands still.
float Animator::StateSpeed(int state) const {
  const AnimatorState& data = GetController().states[static_cast<std::size_t>(state)];
  float speed = data.speed;
  if (data.speedParameter.empty()) return speed;
  const int index = m_speedParameters[static_cast<std::size_t>(state)];
  // Anything but a float parameter takes the by-name path, which reports the mistake.
  if (index >= 0 &&
      m_parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Float)
    return speed * m_parameters[static_cast<std::size_t>(index)].floatValue;
  return speed * GetFloat(data.speedParameter);
}

// A state without length counts as finished, which also avoids dividing by zero.
float Animator::NormalizedTime(int state, float seconds) const {
  float duration = GetController().states[static_cast<std::size_t>(state)].duration;
  return duration > 0.0f ? seconds / duration : 1.0f;
}

// For a loop with exit time 0.75, a step from 1.70 to 1.80 fires, as the floors go from 0 to 1;
// the next step to 1.90 doesn't. The final comparison matters for exit times past the first loop:
// with 1.75, a step from 0.70 to 0.80 also raises the floor, from -2 to -1, but is too early.
bool Animator::ExitTimeReached(float exitTime, float before, float after) const {
  const AnimatorState& state = GetController().states[static_cast<std::size_t>(m_state)];
  // Without looping the test stays true once the time has passed, so a condition met later can
  // still fire the transition.
  if (state.duration <= 0.0f || !state.loop) return after >= exitTime;
  // A looping state passes the exit time once per loop: fire on the step that crosses it.
  return std::floor(after - exitTime) > std::floor(before - exitTime) && after >= exitTime;
}

// All conditions must hold; with none, the exit time alone decides.
bool Animator::ConditionsHold(const ResolvedTransition& resolved) const {
  for (std::uint32_t c = 0; c < resolved.conditionCount; ++c) {
    const ResolvedCondition& condition = m_resolvedConditions[resolved.firstCondition + c];
    // The name is read back from the controller, whose conditions are in the same order as the
    // resolved ones.
    if (condition.parameter < 0) {
      const AnimatorTransition& transition =
          GetController().transitions[static_cast<std::size_t>(resolved.transition)];
      Report("transition to '" + transition.to + "' tests parameter '" +
             transition.conditions[c].parameter + "', which does not exist");
      return false;
    }
    const Parameter* parameter = &m_parameters[static_cast<std::size_t>(condition.parameter)];
    float value = parameter->type == AnimatorParameterType::Float
                      ? parameter->floatValue
                      : static_cast<float>(parameter->intValue);
    // Flags answer only to If and IfNot, numbers only to the other modes; a mismatched pair never
    // holds.
    bool isFlag = parameter->type == AnimatorParameterType::Bool ||
                  parameter->type == AnimatorParameterType::Trigger;
    bool holds = false;
    switch (condition.mode) {
      case AnimatorConditionMode::If:
        holds = isFlag && parameter->boolValue;
        break;
      case AnimatorConditionMode::IfNot:
        holds = isFlag && !parameter->boolValue;
        break;
      case AnimatorConditionMode::Greater:
        holds = !isFlag && value > condition.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = !isFlag && value < condition.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Integers are compared as integers, with the fraction of the threshold cut off: a
        // threshold of 2.9 equals 2.
        holds = parameter->type == AnimatorParameterType::Int
                    ? parameter->intValue == static_cast<int>(condition.threshold)
                    : !isFlag && value == condition.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        holds = parameter->type == AnimatorParameterType::Int
                    ? parameter->intValue != static_cast<int>(condition.threshold)
                    : !isFlag && value != condition.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::TryTransitions(float normalizedBefore, float normalizedAfter, bool fromAnyState) {
  const AnimatorController& controller = GetController();
  // States are told apart by name, as the transitions name them.
  const int current = m_stateNames[static_cast<std::size_t>(m_state)];
  const std::uint32_t begin = fromAnyState ? 0 : m_stateGroups[static_cast<std::size_t>(current)];
  const std::uint32_t end =
      fromAnyState ? m_anyStateCount : m_stateGroups[static_cast<std::size_t>(current) + 1];
  for (std::uint32_t t = begin; t < end; ++t) {
    const ResolvedTransition& resolved = m_resolvedTransitions[t];
    // Without this check an any-state transition whose condition stays true would restart its own
    // target over and over.
    if (fromAnyState && !resolved.canTransitionToSelf && resolved.to == current) continue;
    if (resolved.hasExitTime &&
        !ExitTimeReached(resolved.exitTime, normalizedBefore, normalizedAfter))
      continue;
    if (!ConditionsHold(resolved)) continue;
    int target = resolved.to;
    const AnimatorTransition& transition =
        controller.transitions[static_cast<std::size_t>(resolved.transition)];
    // Reported only once the transition would have fired. Its triggers stay set, and later
    // transitions still get their chance.
    if (target < 0) {
      Report("transition to state '" + transition.to + "', which does not exist");
      continue;
    }
    BeginTransition(transition, target);
    return true;
  }
  return false;
}

void Animator::BeginTransition(const AnimatorTransition& transition, int target) {
  // Uses up every trigger the transition tests, so that one SetTrigger doesn't fire it again;
  // other triggers stay set.
  for (const AnimatorCondition& condition : transition.conditions)
    for (Parameter& parameter : m_parameters)
      if (parameter.name == condition.parameter && parameter.type == AnimatorParameterType::Trigger)
        parameter.boolValue = false;
  // A cleared trigger can make an IfNot condition true, so the transitions have to be tested
  // again.
  ParametersChanged();
  if (transition.duration <= 0.0f) {
    m_state = target;
    m_stateTime = 0.0f;
    m_nextState = -1;
    return;
  }
  // m_state remains the old state until the blend ends, and GetCurrentStateName keeps returning
  // it.
  m_nextState = target;
  m_nextStateTime = 0.0f;
  m_transitionTime = 0.0f;
  m_transitionDuration = transition.duration;
}

void Animator::Advance(float seconds) {
  EnsureBuilt();
  const AnimatorController& controller = GetController();
  // Indices are resolved again when GetController yields another object or its number of states or
  // transitions differs. Parameter values and the current state are kept.
  if (m_resolvedFor != &controller || m_stateNames.size() != controller.states.size() ||
      m_resolvedTransitionCount != controller.transitions.size())
    ResolveNames();
  // Zero seconds goes on: with Speed at 0, transitions that depend only on conditions still fire,
  // though blends make no progress.
  if (m_state < 0 || seconds < 0.0f) return;
  if (m_nextState >= 0) {
    // Both states play while they blend; no new transition starts until the blend ends.
    m_stateTime += seconds * StateSpeed(m_state);
    m_nextStateTime += seconds * StateSpeed(m_nextState);
    m_transitionTime += seconds;
    // The blend runs on plain seconds, not state speed. The new state keeps the time it has
    // played: a 0.25 s blend in steps of 0.1 s ends on the third, with the new state at 0.3 s if
    // its speed is 1.
    if (m_transitionTime >= m_transitionDuration) {
      m_state = m_nextState;
      m_stateTime = m_nextStateTime;
      m_nextState = -1;
    }
    return;
  }
  // Nothing could fire here at the last full test, no exit time is involved and the parameters are
  // unchanged, so the answer would be the same; only time moves on.
  if (m_state == m_quietState && m_parameterVersion == m_quietVersion) {
    m_stateTime += seconds * StateSpeed(m_state);
    return;
  }
  float before = NormalizedTime(m_state, m_stateTime);
  m_stateTime += seconds * StateSpeed(m_state);
  float after = NormalizedTime(m_state, m_stateTime);
  if (TryTransitions(before, after, true) || TryTransitions(before, after, false)) return;
  // Reached only when no transition fired. States with exit times are left out because their
  // answer can change with time alone.
  if (!m_timedGroups[static_cast<std::size_t>(m_stateNames[static_cast<std::size_t>(m_state)])]) {
    m_quietState = m_state;
    m_quietVersion = m_parameterVersion;
  }
}

// Building now keeps the name lookups and allocations out of the first Update.
void Animator::Awake() {
  RestWhileUnwatched();
  EnsureBuilt();
}

// Speed is applied here, so a direct call to Advance takes its seconds unscaled.
void Animator::Update() { Advance(Time::DeltaTime() * m_speed); }

}  // namespace engine
