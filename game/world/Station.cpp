#include "game/world/Station.h"

#include "engine/assets/FieldCodec.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Station, "Kovrail.Station", void)

namespace Kovrail {

void Station::Reflect(engine::TypeBuilder<Station>& type) {
  type.Field("Id", &Station::Id).Field("DoorsSide", &Station::DoorsSide);
}

}  // namespace Kovrail
