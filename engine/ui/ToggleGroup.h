#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

// Mutually exclusive toggles: at most one on, and exactly one unless switching all off is
// allowed. Before its first frame it settles authored states (the first toggle that is on
// wins; with none on and no switch-off allowed, the first toggle goes on).
class ToggleGroup : public Behaviour {
  KOVRAIL_TYPE(ToggleGroup)
  ToggleGroup() = default;

  bool GetAllowSwitchOff() const { return m_allowSwitchOff; }
  void SetAllowSwitchOff(bool allow) { m_allowSwitchOff = allow; }

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Switches every other toggle off.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  void EnsureValidState();

  void Start() override;

 private:
  std::vector<Toggle*> Live() const;

  bool m_allowSwitchOff = false;
  std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace engine
