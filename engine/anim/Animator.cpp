#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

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

void Animator::SetController(const AnimatorController& controller) {
  m_controller = controller;
  m_controllerAsset = {};
  Rebuild();
}

const AnimatorController& Animator::GetController() const {
  return m_controllerAsset ? *m_controllerAsset : m_controller;
}

void Animator::SetSpeed(float speed) { m_speed = std::max(speed, 0.0f); }

void Animator::EnsureBuilt() const {
  if (!m_built) Rebuild();
}

void Animator::Rebuild() const {
  const AnimatorController& controller = GetController();
  m_parameters.clear();
  for (const AnimatorParameter& declared : controller.parameters) {
    Parameter parameter{declared.name, declared.type};
    parameter.floatValue = declared.defaultFloat;
    parameter.intValue = declared.defaultInt;
    parameter.boolValue = declared.type == AnimatorParameterType::Bool && declared.defaultBool;
    m_parameters.push_back(std::move(parameter));
  }
  m_state = controller.DefaultStateIndex();
  if (m_state < 0 && !controller.states.empty()) {
    Report("default state '" + controller.defaultState + "' does not exist");
    m_state = 0;
  }
  m_stateTime = 0.0f;
  m_nextState = -1;
  m_transitionTime = 0.0f;
  m_built = true;
}

void Animator::Report(const std::string& message) const {
  if (!m_reported.insert(message).second) return;
  Log::Warning("Animator on '" + GetGameObject().GetName() + "': " + message);
}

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
  if (Parameter* parameter = Find(name, AnimatorParameterType::Float))
    parameter->floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* parameter = Find(name, AnimatorParameterType::Float);
  return parameter ? parameter->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Int)) parameter->intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
  const Parameter* parameter = Find(name, AnimatorParameterType::Int);
  return parameter ? parameter->intValue : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Bool)) parameter->boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* parameter = Find(name, AnimatorParameterType::Bool, true);
  return parameter && parameter->boolValue;
}

void Animator::SetTrigger(std::string_view name) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Trigger))
    parameter->boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* parameter = Find(name, AnimatorParameterType::Trigger))
    parameter->boolValue = false;
}

std::string Animator::GetCurrentStateName() const {
  EnsureBuilt();
  return m_state >= 0 ? GetController().states[static_cast<std::size_t>(m_state)].name
                      : std::string();
}

float Animator::GetCurrentStateNormalizedTime() const {
  EnsureBuilt();
  return m_state >= 0 ? NormalizedTime(m_state, m_stateTime) : 0.0f;
}

bool Animator::IsInTransition() const { return m_nextState >= 0; }

std::string Animator::GetNextStateName() const {
  return m_nextState >= 0 ? GetController().states[static_cast<std::size_t>(m_nextState)].name
                          : std::string();
}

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

float Animator::StateSpeed(int state) const {
  const AnimatorState& data = GetController().states[static_cast<std::size_t>(state)];
  float speed = data.speed;
  if (!data.speedParameter.empty()) speed *= GetFloat(data.speedParameter);
  return speed;
}

float Animator::NormalizedTime(int state, float seconds) const {
  float duration = GetController().states[static_cast<std::size_t>(state)].duration;
  return duration > 0.0f ? seconds / duration : 1.0f;
}

bool Animator::ExitTimeReached(const AnimatorTransition& transition, float before,
                               float after) const {
  const AnimatorState& state = GetController().states[static_cast<std::size_t>(m_state)];
  if (state.duration <= 0.0f || !state.loop) return after >= transition.exitTime;
  // A looping state passes the exit time once per loop: fire on the step that crosses it.
  return std::floor(after - transition.exitTime) > std::floor(before - transition.exitTime) &&
         after >= transition.exitTime;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (const AnimatorCondition& condition : transition.conditions) {
    const Parameter* parameter = nullptr;
    for (const Parameter& candidate : m_parameters)
      if (candidate.name == condition.parameter) parameter = &candidate;
    if (!parameter) {
      Report("transition to '" + transition.to + "' tests parameter '" + condition.parameter +
             "', which does not exist");
      return false;
    }
    float value = parameter->type == AnimatorParameterType::Float
                      ? parameter->floatValue
                      : static_cast<float>(parameter->intValue);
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
  const std::string& current = controller.states[static_cast<std::size_t>(m_state)].name;
  for (const AnimatorTransition& transition : controller.transitions) {
    if (transition.from.empty() != fromAnyState) continue;
    if (!fromAnyState && transition.from != current) continue;
    if (fromAnyState && !transition.canTransitionToSelf && transition.to == current) continue;
    if (!transition.hasExitTime && transition.conditions.empty()) continue;
    if (transition.hasExitTime && !ExitTimeReached(transition, normalizedBefore, normalizedAfter))
      continue;
    if (!ConditionsHold(transition)) continue;
    int target = controller.FindState(transition.to);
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
  for (const AnimatorCondition& condition : transition.conditions)
    for (Parameter& parameter : m_parameters)
      if (parameter.name == condition.parameter && parameter.type == AnimatorParameterType::Trigger)
        parameter.boolValue = false;
  if (transition.duration <= 0.0f) {
    m_state = target;
    m_stateTime = 0.0f;
    m_nextState = -1;
    return;
  }
  m_nextState = target;
  m_nextStateTime = 0.0f;
  m_transitionTime = 0.0f;
  m_transitionDuration = transition.duration;
}

void Animator::Advance(float seconds) {
  EnsureBuilt();
  if (m_state < 0 || seconds < 0.0f) return;
  if (m_nextState >= 0) {
    // Both states play while they blend; no new transition starts until the blend ends.
    m_stateTime += seconds * StateSpeed(m_state);
    m_nextStateTime += seconds * StateSpeed(m_nextState);
    m_transitionTime += seconds;
    if (m_transitionTime >= m_transitionDuration) {
      m_state = m_nextState;
      m_stateTime = m_nextStateTime;
      m_nextState = -1;
    }
    return;
  }
  float before = NormalizedTime(m_state, m_stateTime);
  m_stateTime += seconds * StateSpeed(m_state);
  float after = NormalizedTime(m_state, m_stateTime);
  if (!TryTransitions(before, after, true)) TryTransitions(before, after, false);
}

void Animator::Update() { Advance(Time::DeltaTime() * m_speed); }

}  // namespace engine
