#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum, shown by a fill and a handle and set by
// pressing or dragging along the slider. The value is clamped to the range (and rounded to
// a whole number when asked, halves away from zero); OnValueChanged is raised only when it
// changes. The pointer maps onto the handle's parent rectangle (else the fill's parent, else
// the slider's own); pressing on the handle keeps the grab offset so the handle does not jump.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  KOVRAIL_TYPE(Slider)
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Slider() = default;

  float GetMinValue() const { return m_minValue; }
  float GetMaxValue() const { return m_maxValue; }
  // Changing the range or the rounding re-applies them to the value (and may notify).
  void SetMinValue(float value);
  void SetMaxValue(float value);
  bool GetWholeNumbers() const { return m_wholeNumbers; }
  void SetWholeNumbers(bool wholeNumbers);
  float GetValue() const { return m_value; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The value as a fraction of the range, 0 at the minimum.
  float GetNormalizedValue() const;
  void SetNormalizedValue(float fraction);
  Direction GetDirection() const { return m_direction; }
  void SetDirection(Direction direction);
  RectTransform* GetFillRect() const { return m_fillRect.Get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* GetHandleRect() const { return m_handleRect.Get(); }
  void SetHandleRect(RectTransform* rect);

  Event<float>& OnValueChanged() { return m_onValueChanged; }

  void OnEnable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void UpdateDrag(glm::vec2 screenPoint);
  RectTransform* DragArea() const;
  int Axis() const;
  bool Reversed() const;

  Ref<RectTransform> m_fillRect;
  Ref<RectTransform> m_handleRect;
  Direction m_direction = Direction::LeftToRight;
  float m_minValue = 0.0f;
  float m_maxValue = 1.0f;
  bool m_wholeNumbers = false;
  float m_value = 0.0f;
  glm::vec2 m_grabOffset{0.0f};  // pixels from the handle's centre to the pointer
  Event<float> m_onValueChanged;
};

}  // namespace engine
