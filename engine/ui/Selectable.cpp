/*
 * Tracks a control's pointer and interactable state and tints its target graphic to match. The
 * pointer handlers keep two flags, GetCurrentState ranks them beneath the disabled state, and
 * ApplyTransition writes the chosen tint. LateUpdate applies it again, so a change in a canvas
 * group above shows without any call to this control.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

KOVRAIL_REGISTER_TYPE(engine::ColorBlock, "Engine.ColorBlock", void)
KOVRAIL_REGISTER_TYPE(engine::Selectable, "Engine.Selectable", void)

namespace engine {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& type) {
  type.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(TypeBuilder<Selectable>& type) {
  type.Field("interactable", &Selectable::m_interactable)
      .Field("transition", &Selectable::m_transition)
      .Field("targetGraphic", &Selectable::m_targetGraphic)
      .Field("colors", &Selectable::m_colors);
}

void Selectable::SetInteractable(bool interactable) {
  m_interactable = interactable;
  ApplyTransition();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  m_targetGraphic = graphic;
  ApplyTransition();
}

bool Selectable::IsInteractable() const {
  if (!m_interactable) return false;
  const CanvasGroup::Key key = CanvasGroup::CurrentKey();
  // The groups are consulted again only when the key has changed. The control's own flag is tested
  // earlier and stays outside this cache.
  if (!(key == m_groupKey)) {
    m_groupInteractable = CanvasGroup::Effective(GetGameObject()).interactable;
    m_groupKey = key;
  }
  return m_groupInteractable;
}

Selectable::SelectionState Selectable::GetCurrentState() const {
  // The order is the priority: a held control under the pointer counts as pressed, not
  // highlighted. Being disabled hides the flags without clearing them.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown) return SelectionState::Pressed;
  if (m_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
  // Without this reset, a control disabled during a press or hover would come back still pressed
  // or highlighted.
  m_pointerDown = false;
  m_pointerInside = false;
  ApplyTransition();
}

void Selectable::LateUpdate() { ApplyTransition(); }

// Subclasses check this before changing their value; the handlers below track the flags even while
// the control is not interactable.
bool Selectable::MayOperate(const PointerEventData& eventData) const {
  return IsActiveAndEnabled() && IsInteractable() && eventData.button == PointerButton::Left;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  m_pointerDown = true;
  ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Releasing another button must not end a press the left one still holds.
  if (eventData.button != PointerButton::Left) return;
  m_pointerDown = false;
  ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_pointerInside = true;
  ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_pointerInside = false;
  ApplyTransition();
}

void Selectable::ApplyTransition() {
  Graphic* target = m_targetGraphic.Get();
  if (m_transition != Transition::ColorTint || !target) return;
  Color tint = m_colors.normalColor;
  switch (GetCurrentState()) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      tint = m_colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = m_colors.pressedColor;
      break;
    case SelectionState::Disabled:
      tint = m_colors.disabledColor;
      break;
  }
  // Assigned rather than multiplied into the previous tint, so repeated calls do not build up, and
  // the graphic's authored colour is untouched.
  target->SetRendererColor(tint * m_colors.colorMultiplier);
}

}  // namespace engine
