#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch: a click flips it; its graphic (the checkmark) shows only while it is on.
// In a group, switching one on switches the others off, and unless the group allows it the
// last one on cannot be switched off. OnValueChanged is raised when the state changes.
class Toggle : public Selectable, public IPointerClickHandler {
  KOVRAIL_TYPE(Toggle)
  Toggle() = default;

  bool IsOn() const { return m_isOn; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Graphic* GetGraphic() const { return m_graphic.Get(); }
  void SetGraphic(Graphic* graphic);
  ToggleGroup* GetGroup() const { return m_group.Get(); }
  void SetGroup(ToggleGroup* group);

  Event<bool>& OnValueChanged() { return m_onValueChanged; }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowState();

  bool m_isOn = true;
  Ref<Graphic> m_graphic;
  Ref<ToggleGroup> m_group;
  Event<bool> m_onValueChanged;
};

}  // namespace engine
