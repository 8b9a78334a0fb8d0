/*
 * Flips a flag on a click, lets the group overrule the result, then shows it through the graphic's
 * alpha and raises the event. Clicks and the IsOn setters pass through Set, while enabling and
 * disabling add the toggle to its group and take it out.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

KOVRAIL_REGISTER_TYPE(engine::Toggle, "Engine.Toggle", engine::Selectable)

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
  type.Field("isOn", &Toggle::m_isOn)
      .Field("graphic", &Toggle::m_graphic)
      .Field("group", &Toggle::m_group);
}

void Toggle::SetGraphic(Graphic* graphic) {
  m_graphic = graphic;
  ShowState();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group == m_group.Get()) return;
  if (ToggleGroup* old = m_group.Get()) old->UnregisterToggle(*this);
  m_group = group;
  if (!group || !IsActiveAndEnabled()) return;
  group->RegisterToggle(*this);
  // A toggle that joins while on takes over from the one that was on.
  if (m_isOn) group->NotifyToggleOn(*this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = m_group.Get()) group->RegisterToggle(*this);
  ShowState();
}

void Toggle::OnDisable() {
  if (ToggleGroup* group = m_group.Get()) group->UnregisterToggle(*this);
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (!MayOperate(eventData)) return;
  SetIsOn(!m_isOn);
}

void Toggle::Set(bool on, bool notify) {
  bool before = m_isOn;
  if (on == before) return;
  m_isOn = on;
  ToggleGroup* group = m_group.Get();
  if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    // The flag is already changed here, so AnyTogglesOn sees the new state. If this was the last
    // one on and the group forbids switching off, it goes back on, and the comparison with the
    // earlier state below then raises no event.
    if (m_isOn || (!group->AnyTogglesOn() && !group->GetAllowSwitchOff())) {
      m_isOn = true;
      group->NotifyToggleOn(*this, notify);
    }
  }
  ShowState();
  if (notify && m_isOn != before) m_onValueChanged.Raise(m_isOn);
}

void Toggle::ShowState() {
  if (Graphic* graphic = m_graphic.Get()) graphic->SetRendererAlpha(m_isOn ? 1.0f : 0.0f);
}

}  // namespace engine
