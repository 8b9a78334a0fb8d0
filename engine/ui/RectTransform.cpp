/*
 * Resolves anchored rectangles to screen pixels by walking up the hierarchy. ComputeSpace asks
 * ParentSpace for the space above it, which recurses through the RectTransforms there until it
 * meets a root canvas or falls back to the screen. No result is cached, so every query repeats the
 * walk and sees current values. The setters change only the stored layout fields, though some read
 * the parent's space to do so.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

KOVRAIL_REGISTER_TYPE(engine::RectTransform, "Engine.RectTransform", void)

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
  type.Field("anchorMin", &RectTransform::m_anchorMin)
      .Field("anchorMax", &RectTransform::m_anchorMax)
      .Field("pivot", &RectTransform::m_pivot)
      .Field("anchoredPosition", &RectTransform::m_anchoredPosition)
      .Field("sizeDelta", &RectTransform::m_sizeDelta);
}

// Moves the lower-left corner and keeps the other in place. With pivot 0.5, position 0 and size
// delta 100, raising the offset from -50 to -40 gives size delta 90 and position 5, so the
// upper-right offset stays 50.
void RectTransform::SetOffsetMin(glm::vec2 offset) {
  glm::vec2 change = offset - GetOffsetMin();
  m_sizeDelta -= change;
  m_anchoredPosition += change * (glm::vec2(1.0f) - m_pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
  glm::vec2 change = offset - GetOffsetMax();
  m_sizeDelta += change;
  m_anchoredPosition += change * m_pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  // Anchors 0.25 apart in a 400-unit parent already span 100, so a size of 150 stores 50. With
  // separated anchors, a later change of the parent's size changes the result.
  m_sizeDelta[i] = size - ParentSize()[i] * (m_anchorMax[i] - m_anchorMin[i]);
}

void RectTransform::Stretch() {
  m_anchorMin = glm::vec2(0.0f);
  m_anchorMax = glm::vec2(1.0f);
  m_sizeDelta = glm::vec2(0.0f);
  m_anchoredPosition = glm::vec2(0.0f);
}

Rect RectTransform::GetRect() const { return ComputeSpace().rect; }

Rect RectTransform::GetScreenRect() const {
  Space space = ComputeSpace();
  return Rect::MinMax(space.offset + space.rect.min * space.scale,
                      space.offset + space.rect.Max() * space.scale);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
  return GetScreenRect().Contains(screenPoint);
}

glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screenPoint) const {
  Space space = ComputeSpace();
  glm::vec2 local = screenPoint - space.offset;
  // An axis scaled to zero has no inverse, so it reports the pivot instead of dividing by zero.
  for (int i = 0; i < 2; ++i) local[i] = space.scale[i] != 0.0f ? local[i] / space.scale[i] : 0.0f;
  return local;
}

glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 localPoint) const {
  Space space = ComputeSpace();
  return space.offset + localPoint * space.scale;
}

glm::vec2 RectTransform::GetScreenPosition() const { return ComputeSpace().offset; }

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
  glm::vec2 move = screenPoint - GetScreenPosition();
  // anchoredPosition is in the parent's units, so this object's own scale stays out: a move of 30
  // pixels under a parent scale of 2 adds 15.
  glm::vec2 parentScale = ParentSpace(*this).scale;
  for (int i = 0; i < 2; ++i)
    if (parentScale[i] != 0.0f) m_anchoredPosition[i] += move[i] / parentScale[i];
}

RectTransform* RectTransform::GetParentRectTransform() const {
  for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
    if (auto* rect = t->GetGameObject().GetComponent<RectTransform>()) return rect;
  return nullptr;
}

RectTransform::Space RectTransform::ComputeSpace() const {
  // On a root canvas's own object the anchors, position and size delta are ignored; only the pivot
  // counts.
  if (const auto* canvas = GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
    return CanvasSpace(*canvas, m_pivot);
  Space parent = ParentSpace(*this);
  glm::vec2 anchorMinPoint = parent.rect.min + parent.rect.size * m_anchorMin;
  glm::vec2 anchorMaxPoint = parent.rect.min + parent.rect.size * m_anchorMax;
  glm::vec2 size = anchorMaxPoint - anchorMinPoint + m_sizeDelta;
  glm::vec2 pivotPoint =
      anchorMinPoint + (anchorMaxPoint - anchorMinPoint) * m_pivot + m_anchoredPosition;
  Space space;
  space.rect = {-size * m_pivot, size};
  space.scale = parent.scale * glm::vec2(GetTransform().GetLocalScale());
  // Uses the parent's scale alone, so the local scale resizes the rectangle without shifting its
  // pivot.
  space.offset = parent.offset + pivotPoint * parent.scale;
  return space;
}

RectTransform::Space RectTransform::ParentSpace(const Component& component) {
  for (Transform* t = component.GetTransform().GetParent(); t; t = t->GetParent()) {
    const GameObject& object = t->GetGameObject();
    if (const auto* rect = object.GetComponent<RectTransform>()) return rect->ComputeSpace();
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
      return CanvasSpace(*canvas, glm::vec2(0.5f));
  }
  // Outside any canvas: the screen itself, one unit per pixel.
  Space screen;
  screen.rect = {glm::vec2(0.0f), glm::vec2(Screen::GetWidth(), Screen::GetHeight())};
  return screen;
}

// The pivot cancels out on screen. For 1920 pixels at scale factor 2 the width is 960 units; pivot
// 0.5 gives a minimum of -480 and an offset of 960, and -480 * 2 + 960 = 0. The scale factor must
// not be zero.
RectTransform::Space RectTransform::CanvasSpace(const Canvas& canvas, glm::vec2 pivot) {
  float scaleFactor = canvas.GetScaleFactor();
  glm::vec2 size = canvas.GetScreenSize() / scaleFactor;
  Space space;
  space.rect = {-size * pivot, size};
  space.scale = glm::vec2(scaleFactor);
  space.offset = size * pivot * scaleFactor;
  return space;
}

glm::vec2 RectTransform::ParentSize() const { return ParentSpace(*this).rect.size; }

}  // namespace engine
