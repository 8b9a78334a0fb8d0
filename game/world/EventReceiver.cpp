/*
 * Registers the marker component's type; it has no fields to reflect.
 */
#include "game/world/EventReceiver.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::EventReceiver, "Kovrail.EventReceiver", void)

namespace Kovrail {

void EventReceiver::Reflect(engine::TypeBuilder<EventReceiver>&) {}

}  // namespace Kovrail
