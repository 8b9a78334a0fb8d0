/*
 * Switches the object referenced by `_headLight` active or inactive on request, and does nothing
 * while that reference is empty.
 */
#include "game/systems/Mask717.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Mask717, "Kovrail.Mask717", void)

namespace Kovrail {

void Mask717::Reflect(engine::TypeBuilder<Mask717>& type) {
  type.Field("_headLight", &Mask717::_headLight);
}

void Mask717::ChangeState(bool newState) {
  if (engine::GameObject* light = _headLight.Get()) light->SetActive(newState);
}

}  // namespace Kovrail
