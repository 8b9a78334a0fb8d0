#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Selectable;

// Marks a window (a pause or result window, a menu screen) whose controls the keyboard and
// gamepad reach. The window is open while its object is active and its canvas groups leave
// it visible (alpha above 0) and interactable; while no window is open, UiNavigation leaves
// every key to the game. `firstSelected` is where focus starts when the window gets it
// (else the control nearest the top left).
class FocusScope : public Behaviour {
  KOVRAIL_TYPE(FocusScope)
  FocusScope() = default;

  Selectable* GetFirstSelected() const { return m_firstSelected.Get(); }
  void SetFirstSelected(Selectable* selectable) { m_firstSelected = selectable; }
  // Active, visible and interactable.
  bool IsOpen() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Selectable> m_firstSelected;
};

}  // namespace engine
