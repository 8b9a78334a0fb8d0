/*
 * Registers TrainSelector under its name with an empty field list, as it stores nothing.
 */
#include "game/menu/TrainSelector.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainSelector, "Kovrail.TrainSelector", void)

namespace Kovrail {

void TrainSelector::Reflect(engine::TypeBuilder<TrainSelector>&) {}

}  // namespace Kovrail
