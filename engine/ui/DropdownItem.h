#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Dropdown;

// One row of an open dropdown list (index 0, 1, ...), or the blocker behind the list
// (index -1), which closes the list when clicked.
class DropdownItem : public Behaviour, public IPointerClickHandler {
  KOVRAIL_TYPE(DropdownItem)
  DropdownItem() = default;

  void Setup(Dropdown& dropdown, int index);
  int GetIndex() const { return m_index; }
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  Ref<Dropdown> m_dropdown;
  int m_index = -1;
};

}  // namespace engine
