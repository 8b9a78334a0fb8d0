/*
 * Binds the authored fields of a place to their names in the data; a new authored field needs its
 * own entry here.
 */
#include "game/train/PassengerPlace.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PassengerPlace, "Kovrail.PassengerPlace", void)

namespace Kovrail {

void PassengerPlace::Reflect(engine::TypeBuilder<PassengerPlace>& type) {
  type.Field("IsOccupied", &PassengerPlace::IsOccupied)
      .Field("IsSitting", &PassengerPlace::IsSitting)
      .Field("Position", &PassengerPlace::Position)
      .Field("YRotation", &PassengerPlace::YRotation);
}

}  // namespace Kovrail
