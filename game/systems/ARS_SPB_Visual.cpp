/*
 * Refreshes the readout and lamps from a routine, while speed codes still arrive through the base
 * subscription.
 */
#include "game/systems/ARS_SPB_Visual.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::ARS_SPB_Visual, "Kovrail.ARS_SPB_Visual", Kovrail::ARS_VisualBlock)

namespace Kovrail {

void ARS_SPB_Visual::Reflect(engine::TypeBuilder<ARS_SPB_Visual>& type) {
  type.Field("UpdateTime", &ARS_SPB_Visual::UpdateTime);
}

void ARS_SPB_Visual::Start() {
  ARS_VisualBlock::Start();
  // The base Start sets _Train, so this test must follow it; without a train no routine starts.
  if (!_Train) return;
  StartRoutine(UpdateValues());
}

engine::Routine ARS_SPB_Visual::UpdateValues() {
  for (;;) {
    ShowSpeed();
    UpdateIndication();
    co_await engine::WaitForSeconds{UpdateTime};
  }
}

}  // namespace Kovrail
