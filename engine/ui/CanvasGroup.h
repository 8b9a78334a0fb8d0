#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Fades and switches a whole subtree of UI at once. Groups nest: their alphas multiply and
// their flags combine with "and", up to and including a group that ignores its parents.
// A group that blocks no raycasts lets pointers through to whatever lies below its
// subtree; a transparent group that still blocks them keeps catching pointers.
class CanvasGroup : public Behaviour {
  KOVRAIL_TYPE(CanvasGroup)
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };

  CanvasGroup() = default;

  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float alpha);  // clamped to [0, 1]
  bool IsInteractable() const { return m_interactable; }
  void SetInteractable(bool interactable) { m_interactable = interactable; }
  bool GetBlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }
  bool GetIgnoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore) { m_ignoreParentGroups = ignore; }

  // The combined effect of the enabled groups on an object and its parents.
  static State Effective(const GameObject& object);

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;
};

}  // namespace engine
