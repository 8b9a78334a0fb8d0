#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A handle of `size` (a fraction of the track) at `value` (0..1) along its parent's
// rectangle. With numberOfSteps above 1 the value snaps to that many evenly spaced stops.
// Dragging the handle moves it with the pointer; pressing the track beside the handle
// pages the value by one handle size toward the press. OnValueChanged is raised when the
// (stepped) value changes; setting the size raises nothing.
class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
  KOVRAIL_TYPE(Scrollbar)
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Scrollbar() = default;

  float GetValue() const;  // stepped
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float GetSize() const { return m_size; }
  void SetSize(float size);  // clamped to [0, 1]
  int GetNumberOfSteps() const { return m_numberOfSteps; }
  void SetNumberOfSteps(int steps);
  Direction GetDirection() const { return m_direction; }
  void SetDirection(Direction direction);
  RectTransform* GetHandleRect() const { return m_handleRect.Get(); }
  void SetHandleRect(RectTransform* rect);

  Event<float>& OnValueChanged() { return m_onValueChanged; }

  void OnEnable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  RectTransform* Track() const;
  int Axis() const;
  bool Reversed() const;

  Ref<RectTransform> m_handleRect;
  Direction m_direction = Direction::LeftToRight;
  float m_value = 0.0f;
  float m_size = 0.2f;
  int m_numberOfSteps = 0;
  glm::vec2 m_grabOffset{0.0f};  // pixels from the handle's centre to the pointer
  Event<float> m_onValueChanged;
};

}  // namespace engine
