#pragma once

#include <cstdint>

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

  CanvasGroup();
  ~CanvasGroup() override;

  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float alpha);  // clamped to [0, 1]
  bool IsInteractable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  bool GetBlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks);
  bool GetIgnoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The combined effect of the enabled groups on an object and its parents.
  static State Effective(const GameObject& object);

  // What Effective depends on besides the object: groups made, destroyed, changed, enabled
  // or disabled, and parents changed. While the key is the same, so is every Effective.
  struct Key {
    std::uint64_t groups = 0;
    std::uint64_t enabled = 0;
    std::uint64_t hierarchy = 0;
    bool operator==(const Key&) const = default;
  };
  static Key CurrentKey();

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;
};

}  // namespace engine
