#pragma once

#include <glm/vec2.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;

// The rectangle of a UI object, placed inside its parent's rectangle (the nearest parent
// with a RectTransform, or the root Canvas, which covers the screen). Anchors are fractions
// of the parent rectangle; the pivot is a fraction of this one; anchoredPosition places the
// pivot relative to the point between the anchors that the pivot picks; sizeDelta is what
// the size adds to the distance between the anchors. Units are canvas units (screen pixels
// divided by the canvas's scale factor); the Transform's local scale (x, y) scales the
// rectangle about its pivot, its position and rotation play no part.
class RectTransform final : public Component {
  KOVRAIL_TYPE(RectTransform)
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;

  glm::vec2 GetAnchorMin() const { return m_anchorMin; }
  glm::vec2 GetAnchorMax() const { return m_anchorMax; }
  glm::vec2 GetPivot() const { return m_pivot; }
  glm::vec2 GetAnchoredPosition() const { return m_anchoredPosition; }
  glm::vec2 GetSizeDelta() const { return m_sizeDelta; }
  void SetAnchorMin(glm::vec2 anchor) { m_anchorMin = anchor; }
  void SetAnchorMax(glm::vec2 anchor) { m_anchorMax = anchor; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
  }
  void SetPivot(glm::vec2 pivot) { m_pivot = pivot; }
  void SetAnchoredPosition(glm::vec2 position) { m_anchoredPosition = position; }
  void SetSizeDelta(glm::vec2 sizeDelta) { m_sizeDelta = sizeDelta; }

  // Offsets of the lower-left and upper-right corners from their anchors.
  glm::vec2 GetOffsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
  glm::vec2 GetOffsetMax() const {
    return m_anchoredPosition + m_sizeDelta * (glm::vec2(1.0f) - m_pivot);
  }
  void SetOffsetMin(glm::vec2 offset);
  void SetOffsetMax(glm::vec2 offset);
  // Makes the size along an axis `size` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at the parent's corners and zero offsets: fills the parent.
  void Stretch();

  // This rectangle relative to its own pivot, in canvas units.
  Rect GetRect() const;
  // This rectangle on the screen, in pixels (origin bottom-left).
  Rect GetScreenRect() const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;
  // A screen point in this rectangle's own space (relative to the pivot, canvas units).
  glm::vec2 ScreenToLocalPoint(glm::vec2 screenPoint) const;
  glm::vec2 LocalToScreenPoint(glm::vec2 localPoint) const;
  // Where the pivot is on the screen; setting it moves anchoredPosition (a widget pinned
  // to a projected world point).
  glm::vec2 GetScreenPosition() const;
  void SetScreenPosition(glm::vec2 screenPoint);

  // The RectTransform above this one, if any (the root canvas's object has none).
  RectTransform* GetParentRectTransform() const;

 private:
  // A rectangle in its own space and how that space maps to the screen:
  // screen = offset + local * scale.
  struct Space {
    Rect rect;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
  };
  Space ComputeSpace() const;
  static Space ParentSpace(const Component& component);
  static Space CanvasSpace(const Canvas& canvas, glm::vec2 pivot);
  glm::vec2 ParentSize() const;

  glm::vec2 m_anchorMin{0.5f};
  glm::vec2 m_anchorMax{0.5f};
  glm::vec2 m_pivot{0.5f};
  glm::vec2 m_anchoredPosition{0.0f};
  glm::vec2 m_sizeDelta{100.0f};
};

}  // namespace engine
