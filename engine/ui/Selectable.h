#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;

// The tints of a selectable's target graphic in each state, times the multiplier.
struct ColorBlock : Reflected {
  KOVRAIL_TYPE(ColorBlock)
  Color normalColor{1.0f};
  Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
  Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // seconds; kept for authored data, tints change at once
};

// Base of the widgets a pointer operates. Interactable only when its own flag and every
// canvas group above it allow; a widget that is not interactable still catches pointers
// (they do not reach what lies below it) but does nothing with them. With the colour-tint
// transition its target graphic (by default the graphic on its own object) shows the state:
// normal, highlighted (pointer over it), pressed, disabled.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  KOVRAIL_TYPE(Selectable)
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  bool GetInteractable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  bool IsInteractable() const;
  Transition GetTransition() const { return m_transition; }
  void SetTransition(Transition transition) { m_transition = transition; }
  Graphic* GetTargetGraphic() const { return m_targetGraphic.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  const ColorBlock& GetColors() const { return m_colors; }
  void SetColors(const ColorBlock& colors) { m_colors = colors; }
  SelectionState GetCurrentState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Canvas groups change without telling anyone; the tint follows them once a frame.
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  Selectable() = default;
  bool IsPointerDown() const { return m_pointerDown; }
  bool IsPointerInside() const { return m_pointerInside; }
  // Active, interactable and pressed with the left button (or a finger).
  bool MayOperate(const PointerEventData& eventData) const;
  void ApplyTransition();

 private:
  bool m_interactable = true;
  Transition m_transition = Transition::ColorTint;
  Ref<Graphic> m_targetGraphic;
  ColorBlock m_colors;
  bool m_pointerDown = false;
  bool m_pointerInside = false;
  // The groups' verdict, asked every frame by the tint: kept while nothing it depends on moved.
  mutable CanvasGroup::Key m_groupKey{};
  mutable bool m_groupInteractable = true;
};

}  // namespace engine
