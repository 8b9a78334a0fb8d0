/*
 * Combines a graphic's two colour factors with the alpha of the canvas groups above it, and
 * answers rectangle hit tests. Nothing is cached here, so each call asks the groups again.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

KOVRAIL_REGISTER_TYPE(engine::Graphic, "Engine.Graphic", void)

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
  type.Field("color", &Graphic::m_color).Field("raycastTarget", &Graphic::m_raycastTarget);
}

float Graphic::GetEffectiveAlpha() const {
  return m_color.w * m_rendererColor.w * CanvasGroup::Effective(GetGameObject()).alpha;
}

Color Graphic::GetDrawColor() const {
  Color color = m_color * m_rendererColor;
  // Groups scale alpha alone: alphas of 0.8, 0.5 and a group's 0.5 draw at 0.2.
  color.w *= CanvasGroup::Effective(GetGameObject()).alpha;
  return color;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return Canvas::FindRootCanvas(GetGameObject()); }

bool Graphic::Raycast(glm::vec2 screenPoint) const {
  const RectTransform* rect = GetRectTransform();
  return rect && rect->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
