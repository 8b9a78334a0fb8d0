/*
 * Registers a part of the UI with the world's UiNavigation while it is enabled, and reports
 * whether it is open right now.
 */
#include "engine/ui/FocusScope.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNavigation.h"

KOVRAIL_REGISTER_TYPE(engine::FocusScope, "Engine.FocusScope", void)

namespace engine {

void FocusScope::Reflect(TypeBuilder<FocusScope>& type) {
  type.Field("firstSelected", &FocusScope::m_firstSelected);
}

// Being enabled isn't enough: a parent group at alpha 0 or not interactable closes the scope, even
// though it stays registered.
bool FocusScope::IsOpen() const {
  if (!IsActiveAndEnabled()) return false;
  const CanvasGroup::State group = CanvasGroup::Effective(GetGameObject());
  return group.alpha > 0.0f && group.interactable;
}

void FocusScope::OnEnable() {
  GetGameObject().GetWorld().GetService<UiNavigation>().AddScope(*this);
}

void FocusScope::OnDisable() {
  // Never made while the world is torn down: a scope that goes then has no navigator.
  if (auto* navigation = GetGameObject().GetWorld().FindService<UiNavigation>())
    navigation->RemoveScope(*this);
}

}  // namespace engine
