#pragma once

#include <glm/vec2.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Canvas;
class RectTransform;

// Something a canvas draws in its RectTransform's rectangle. Its colour is the authored one;
// the renderer colour is a second factor that widgets animate (button tints, a toggle's
// checkmark), so that game code setting the colour and a widget's transition never fight.
// A graphic that is a raycast target catches pointers over its rectangle, whatever its
// alpha.
class Graphic : public Behaviour {
  KOVRAIL_TYPE(Graphic)

  const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  bool IsRaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool target) { m_raycastTarget = target; }
  const Color& GetRendererColor() const { return m_rendererColor; }
  void SetRendererColor(const Color& color) { m_rendererColor = color; }
  void SetRendererAlpha(float alpha) { m_rendererColor.w = alpha; }

  // Alpha after the canvas groups above it.
  float GetEffectiveAlpha() const;
  // What the renderer draws: colour × renderer colour, alpha × the groups' alpha.
  Color GetDrawColor() const;

  RectTransform* GetRectTransform() const;
  Canvas* GetCanvas() const;  // the root canvas, or nullptr

  // Whether a screen point hits this graphic (inside its rectangle; images may also test
  // their pixels' alpha). Raycast-target and group checks are the EventSystem's.
  virtual bool Raycast(glm::vec2 screenPoint) const;

 protected:
  Graphic() = default;

 private:
  Color m_color{1.0f};
  bool m_raycastTarget = true;
  Color m_rendererColor{1.0f};
};

}  // namespace engine
