/*
 * Keeps a list of toggles and switches the rest off when one goes on. NotifyToggleOn calls back
 * into Toggle::Set, which asks AnyTogglesOn in turn, so the winning toggle must already be marked
 * on or the others could refuse to go off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Toggle.h"

KOVRAIL_REGISTER_TYPE(engine::ToggleGroup, "Engine.ToggleGroup", void)

namespace engine {

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& type) {
  type.Field("allowSwitchOff", &ToggleGroup::m_allowSwitchOff);
}

// Callers loop over this copy because Toggle::Set can raise events, and a listener that adds or
// removes a toggle would invalidate a loop over m_toggles.
std::vector<Toggle*> ToggleGroup::Live() const {
  std::vector<Toggle*> toggles;
  for (const Ref<Toggle>& toggle : m_toggles)
    if (toggle) toggles.push_back(toggle.Get());
  return toggles;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  for (const Ref<Toggle>& known : m_toggles)
    if (known.Get() == &toggle) return;
  m_toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  // References whose toggle is gone are dropped along the way.
  std::erase_if(m_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (Toggle* other : Live())
    if (other != &toggle) other->Set(false, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
  std::vector<Toggle*> toggles = Live();
  return std::any_of(toggles.begin(), toggles.end(), [](Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* toggle : Live())
    if (toggle->IsOn()) on.push_back(toggle);
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allowed = m_allowSwitchOff;
  // Lifted for the loop, since Toggle::Set would otherwise put the last toggle back on; the
  // earlier setting returns afterwards.
  m_allowSwitchOff = true;
  for (Toggle* toggle : Live()) toggle->Set(false, notify);
  m_allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  std::vector<Toggle*> toggles = Live();
  if (toggles.empty()) return;
  std::vector<Toggle*> on = ActiveToggles();
  if (on.empty()) {
    if (!m_allowSwitchOff) toggles.front()->SetIsOn(true);
    return;
  }
  // First means first in registration order; the others are switched off with notification.
  NotifyToggleOn(*on.front());
}

void ToggleGroup::Start() { EnsureValidState(); }

}  // namespace engine
