/*
 * Lines up the active children in child order and does so again on every late update, so rows
 * added, hidden or resized in between fall into place by themselves.
 */
#include "game/controls/VerticalLayout.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::VerticalLayout, "Kovrail.UI.VerticalLayout", void)

namespace Kovrail::UI {

void VerticalLayout::Reflect(engine::TypeBuilder<VerticalLayout>& type) {
  type.Field("Spacing", &VerticalLayout::Spacing).Field("Padding", &VerticalLayout::Padding);
}

void VerticalLayout::Arrange() {
  float top = -Padding;
  for (engine::Transform* child : GetTransform().GetChildren()) {
    engine::GameObject& row = child->GetGameObject();
    auto* rect = row.GetComponent<engine::RectTransform>();
    if (!rect || !row.IsActiveSelf()) continue;
    const float height = rect->GetSizeDelta().y;
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0.0f, top});
    // The anchors span the parent's width, so x is relative to it: padding 10 makes a row 20
    // narrower.
    rect->SetSizeDelta({-2.0f * Padding, height});
    // With padding 10, spacing 8 and a first row 40 high, the tops are -10 and -58.
    top -= height + Spacing;
  }
}

void VerticalLayout::LateUpdate() { Arrange(); }

}  // namespace Kovrail::UI
