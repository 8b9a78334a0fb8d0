#include "game/world/PassengersSystem.h"

#include "engine/assets/FieldCodec.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PassengersSystem, "Kovrail.PassengersSystem", void)

namespace Kovrail {

void PassengersSystem::Reflect(engine::TypeBuilder<PassengersSystem>&) {}

}  // namespace Kovrail
