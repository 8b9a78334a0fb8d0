#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button: a click raises OnClick when the button is active and interactable.
class Button : public Selectable, public IPointerClickHandler {
  KOVRAIL_TYPE(Button)
  Button() = default;

  Event<>& OnClick() { return m_onClick; }
  // Clicks it from code, under the same conditions as a pointer.
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  Event<> m_onClick;
};

}  // namespace engine
