/*
 * Forwards a left click on a popup row or on the blocker to the dropdown that Setup bound to it.
 */
#include "engine/ui/DropdownItem.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/PointerEventData.h"

KOVRAIL_REGISTER_TYPE(engine::DropdownItem, "Engine.DropdownItem", void)

namespace engine {

void DropdownItem::Reflect(TypeBuilder<DropdownItem>&) {}

void DropdownItem::Setup(Dropdown& dropdown, int index) {
  m_dropdown = &dropdown;
  m_index = index;
}

void DropdownItem::OnPointerClick(PointerEventData& eventData) {
  Dropdown* dropdown = m_dropdown.Get();
  // The reference is checked first because the dropdown may be gone before its popup.
  if (!dropdown || eventData.button != PointerButton::Left) return;
  if (m_index >= 0)
    dropdown->Choose(m_index);
  else
    dropdown->Hide();
}

}  // namespace engine
