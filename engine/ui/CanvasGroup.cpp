#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"

KOVRAIL_REGISTER_TYPE(engine::CanvasGroup, "Engine.CanvasGroup", void)

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
  type.Field("alpha", &CanvasGroup::m_alpha)
      .Field("interactable", &CanvasGroup::m_interactable)
      .Field("blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) { m_alpha = std::clamp(alpha, 0.0f, 1.0f); }

CanvasGroup::State CanvasGroup::Effective(const GameObject& object) {
  State state;
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    bool stop = false;
    for (const auto& component : t->GetGameObject().GetComponentList()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || !group->IsEnabled()) continue;
      state.alpha *= std::clamp(group->m_alpha, 0.0f, 1.0f);
      state.interactable = state.interactable && group->m_interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->m_blocksRaycasts;
      stop = stop || group->m_ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine
