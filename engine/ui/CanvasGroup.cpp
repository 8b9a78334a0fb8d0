/*
 * Groups fold into one effective state by walking from an object to its root. Every setter,
 * constructor, destructor and enable or disable bumps one process-wide counter. CurrentKey pairs
 * that counter with the enable and hierarchy counters, so a caller can keep an Effective result
 * until the key differs.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <atomic>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

KOVRAIL_REGISTER_TYPE(engine::CanvasGroup, "Engine.CanvasGroup", void)

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
  type.Field("alpha", &CanvasGroup::m_alpha)
      .Field("interactable", &CanvasGroup::m_interactable)
      .Field("blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

namespace {
// Fields read from authored data land before Awake, which counts as a change too.
std::atomic<std::uint64_t> g_groupChanges{1};
// Counts from 1, so a default Key, whose groups is 0, doesn't match. Setters bump it even when the
// value stays the same.
void GroupChanged() { g_groupChanges.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

CanvasGroup::CanvasGroup() { GroupChanged(); }

CanvasGroup::~CanvasGroup() { GroupChanged(); }

void CanvasGroup::SetAlpha(float alpha) {
  m_alpha = std::clamp(alpha, 0.0f, 1.0f);
  GroupChanged();
}

void CanvasGroup::SetInteractable(bool interactable) {
  m_interactable = interactable;
  GroupChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
  m_blocksRaycasts = blocks;
  GroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
  m_ignoreParentGroups = ignore;
  GroupChanged();
}

void CanvasGroup::Awake() { GroupChanged(); }

void CanvasGroup::OnEnable() { GroupChanged(); }

void CanvasGroup::OnDisable() { GroupChanged(); }

CanvasGroup::Key CanvasGroup::CurrentKey() {
  return Key{g_groupChanges.load(std::memory_order_relaxed), Behaviour::EnabledChanges(),
             Transform::HierarchyChanges()};
}

// Example: alpha 0.5 on the object and 0.5 on its parent give 0.25.
CanvasGroup::State CanvasGroup::Effective(const GameObject& object) {
  State state;
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    bool stop = false;
    for (const auto& component : t->GetGameObject().GetComponentList()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || !group->IsEnabled()) continue;
      // Clamped again because a reflected alpha is written without going through SetAlpha.
      state.alpha *= std::clamp(group->m_alpha, 0.0f, 1.0f);
      state.interactable = state.interactable && group->m_interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->m_blocksRaycasts;
      // Takes effect only after the object's remaining components are combined; a disabled group
      // never stops the walk.
      stop = stop || group->m_ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine
