/*
 * Holds a number within a range and mirrors it onto two rectangles by moving their anchors. The
 * setters, the pointer and enabling all meet in Set, which clamps, compares, stores, redraws and
 * then notifies if asked. A press or drag becomes a fraction of the drag area and reaches Set
 * through SetNormalizedValue, so pointer changes notify. OnPointerDown fixes the grab offset that
 * later OnDrag calls subtract.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

KOVRAIL_REGISTER_TYPE(engine::Slider, "Engine.Slider", engine::Selectable)

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& type) {
  type.Field("fillRect", &Slider::m_fillRect)
      .Field("handleRect", &Slider::m_handleRect)
      .Field("direction", &Slider::m_direction)
      .Field("minValue", &Slider::m_minValue)
      .Field("maxValue", &Slider::m_maxValue)
      .Field("wholeNumbers", &Slider::m_wholeNumbers)
      .Field("value", &Slider::m_value);
}

void Slider::SetMinValue(float value) {
  if (value == m_minValue) return;
  m_minValue = value;
  Set(m_value, true);
  // Set returns early when the value still fits, yet its fraction has moved: 5 is 0.5 of 0 to 10
  // but 0.75 of -10 to 10.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (value == m_maxValue) return;
  m_maxValue = value;
  Set(m_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  if (wholeNumbers == m_wholeNumbers) return;
  m_wholeNumbers = wholeNumbers;
  Set(m_value, true);
  UpdateVisuals();
}

float Slider::GetNormalizedValue() const {
  return MathUtils::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float fraction) {
  SetValue(MathUtils::Lerp(m_minValue, m_maxValue, fraction));
}

void Slider::SetDirection(Direction direction) {
  m_direction = direction;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
  m_fillRect = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  m_handleRect = rect;
  UpdateVisuals();
}

float Slider::ClampValue(float value) const {
  // std::clamp needs its low bound first, so the two ends are ordered here and a range given as 10
  // to 0 still works.
  float clamped =
      std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
  return m_wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::Set(float value, bool notify) {
  float next = ClampValue(value);
  if (next == m_value) return;
  // Stored and drawn before the event goes out, so a listener that reads the slider back sees the
  // new value.
  m_value = next;
  UpdateVisuals();
  if (notify) m_onValueChanged.Raise(m_value);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(m_value, false);  // authored values may lie outside the authored range
  // Set redraws only on a change, and a value already in range still has to be placed.
  UpdateVisuals();
}

int Slider::Axis() const {
  return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
}

// Screen y grows upward, so top to bottom is the vertical direction that runs against the axis.
bool Slider::Reversed() const {
  return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
  float fraction = GetNormalizedValue();
  int axis = Axis();
  if (RectTransform* fill = m_fillRect.Get()) {
    glm::vec2 anchorMin(0.0f);
    glm::vec2 anchorMax(1.0f);
    Image* image = fill->GetGameObject().GetComponent<Image>();
    // A filled image keeps the whole rectangle and shows less of itself; other fills have one edge
    // moved. At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (image && image->GetType() == Image::Type::Filled)
      image->SetFillAmount(fraction);
    else if (Reversed())
      anchorMin[axis] = 1.0f - fraction;
    else
      anchorMax[axis] = fraction;
    fill->SetAnchors(anchorMin, anchorMax);
  }
  if (RectTransform* handle = m_handleRect.Get()) {
    glm::vec2 anchorMin(0.0f);
    glm::vec2 anchorMax(1.0f);
    // Equal anchors pin the handle to one point along the axis, while across it the anchors still
    // span the parent.
    anchorMin[axis] = anchorMax[axis] = Reversed() ? 1.0f - fraction : fraction;
    handle->SetAnchors(anchorMin, anchorMax);
  }
}

RectTransform* Slider::DragArea() const {
  for (const Ref<RectTransform>& part : {m_handleRect, m_fillRect})
    if (part)
      if (RectTransform* parent = part->GetParentRectTransform()) return parent;
  return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(glm::vec2 screenPoint) {
  RectTransform* area = DragArea();
  if (!area) return;
  Rect rect = area->GetScreenRect();
  int axis = Axis();
  // A collapsed area would mean dividing by zero, so the value stays as it is.
  if (rect.size[axis] <= 0.0f) return;
  // With the area starting at 100 and 200 wide, a pointer at 260 grabbed 10 off centre gives (260
  // - 10 - 100) / 200 = 0.75, or 0.25 when reversed.
  float fraction = std::clamp(
      (screenPoint[axis] - m_grabOffset[axis] - rect.min[axis]) / rect.size[axis], 0.0f, 1.0f);
  SetNormalizedValue(Reversed() ? 1.0f - fraction : fraction);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayOperate(eventData)) return;
  Selectable::OnPointerDown(eventData);
  // Cleared on each accepted press, or the offset of an earlier grab would shift a press beside
  // the handle.
  m_grabOffset = glm::vec2(0.0f);
  RectTransform* handle = m_handleRect.Get();
  if (handle && handle->ContainsScreenPoint(eventData.position)) {
    m_grabOffset = eventData.position - handle->GetScreenRect().Center();
    return;
  }
  UpdateDrag(eventData.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;  // the handle follows the finger from the first pixel
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!MayOperate(eventData)) return;
  UpdateDrag(eventData.position);
}

}  // namespace engine
