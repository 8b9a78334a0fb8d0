/*
 * Turns presses and drags into a value from 0 to 1 and shows it by moving the handle's anchors
 * within its parent. Pointer handlers go through SetValue to Set, which clamps, compares stepped
 * values, then updates the handle before raising the event, so listeners find it already moved.
 * OnDrag depends on the grab offset that OnBeginDrag stored.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

KOVRAIL_REGISTER_TYPE(engine::Scrollbar, "Engine.Scrollbar", engine::Selectable)

namespace engine {

void Scrollbar::Reflect(TypeBuilder<Scrollbar>& type) {
  type.Field("handleRect", &Scrollbar::m_handleRect)
      .Field("direction", &Scrollbar::m_direction)
      .Field("value", &Scrollbar::m_value)
      .Field("size", &Scrollbar::m_size)
      .Field("numberOfSteps", &Scrollbar::m_numberOfSteps);
}

float Scrollbar::GetValue() const {
  float value = std::clamp(m_value, 0.0f, 1.0f);
  // Five steps make four intervals, so 0.6 becomes round(2.4) / 4 = 0.5. Counts of 0 and 1 stay
  // continuous, which also keeps the divisor above zero.
  if (m_numberOfSteps > 1) {
    float stops = static_cast<float>(m_numberOfSteps - 1);
    value = std::round(value * stops) / stops;
  }
  return value;
}

void Scrollbar::Set(float value, bool notify) {
  float before = GetValue();
  // The unstepped number is kept even when the stop stays the same and no event follows.
  m_value = std::clamp(value, 0.0f, 1.0f);
  if (GetValue() == before) return;
  UpdateVisuals();
  if (notify) m_onValueChanged.Raise(GetValue());
}

void Scrollbar::SetSize(float size) {
  m_size = std::clamp(size, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  m_numberOfSteps = std::max(steps, 0);
  Set(m_value, true);
  UpdateVisuals();
}

void Scrollbar::SetDirection(Direction direction) {
  m_direction = direction;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rect) {
  m_handleRect = rect;
  UpdateVisuals();
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // Values filled in through reflection bypass the clamping setters, so the ranges are restored
  // before the handle is placed.
  m_size = std::clamp(m_size, 0.0f, 1.0f);
  m_value = std::clamp(m_value, 0.0f, 1.0f);
  UpdateVisuals();
}

int Scrollbar::Axis() const {
  return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::Reversed() const {
  return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = m_handleRect.Get();
  if (!handle) return;
  int axis = Axis();
  // The handle travels only over the part of the track it leaves free. Value 0.25 and size 0.2
  // start at 0.2 and end at 0.4; reversed, the same handle spans 0.6 to 0.8.
  float start = GetValue() * (1.0f - m_size);
  glm::vec2 anchorMin(0.0f);
  glm::vec2 anchorMax(1.0f);
  if (Reversed()) {
    anchorMin[axis] = 1.0f - start - m_size;
    anchorMax[axis] = 1.0f - start;
  } else {
    anchorMin[axis] = start;
    anchorMax[axis] = start + m_size;
  }
  handle->SetAnchors(anchorMin, anchorMax);
}

RectTransform* Scrollbar::Track() const {
  RectTransform* handle = m_handleRect.Get();
  return handle ? handle->GetParentRectTransform() : nullptr;
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (!MayOperate(eventData)) return;
  Selectable::OnPointerDown(eventData);
  RectTransform* handle = m_handleRect.Get();
  if (!handle || handle->ContainsScreenPoint(eventData.position)) return;
  // Page toward the press: past the handle's far end goes up, before its near end down.
  Rect handleRect = handle->GetScreenRect();
  int axis = Axis();
  bool beyond = eventData.position[axis] >= handleRect.Max()[axis];
  // A reversed track grows toward lower coordinates, so a press past the right or top end pages
  // down.
  bool towardOne = Reversed() ? !beyond : beyond;
  SetValue(GetValue() + (towardOne ? m_size : -m_size));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  if (!MayOperate(eventData)) return;
  RectTransform* handle = m_handleRect.Get();
  // A drag begun off the handle keeps a zero offset, which centres the handle on the pointer.
  m_grabOffset = glm::vec2(0.0f);
  if (handle && handle->ContainsScreenPoint(eventData.pressPosition))
    m_grabOffset = eventData.pressPosition - handle->GetScreenRect().Center();
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  RectTransform* track = Track();
  if (!MayOperate(eventData) || !track) return;
  Rect rect = track->GetScreenRect();
  int axis = Axis();
  float remaining = rect.size[axis] * (1.0f - m_size);
  // A handle as long as the track has no travel, and the division below would be by zero.
  if (remaining <= 0.0f) return;
  // With a track of 200 pixels starting at 100, size 0.2 and no grab offset, a pointer at 200
  // gives 200 - 100 - 20 = 80; of 160 remaining, that is 0.5.
  float handleStart = eventData.position[axis] - m_grabOffset[axis] - rect.min[axis] -
                      rect.size[axis] * m_size * 0.5f;
  float fraction = std::clamp(handleStart / remaining, 0.0f, 1.0f);
  SetValue(Reversed() ? 1.0f - fraction : fraction);
}

}  // namespace engine
