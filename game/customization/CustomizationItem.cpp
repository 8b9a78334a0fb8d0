/*
 * Registers the pairing of a slot with its items as a reflected type, so its fields can be
 * described by name to the type system.
 */
#include "game/customization/CustomizationItem.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Customization::CustomizationItem,
                      "Kovrail.Customization.CustomizationItem", void)

namespace Kovrail::Customization {

void CustomizationItem::Reflect(engine::TypeBuilder<CustomizationItem>& type) {
  type.Field("Type", &CustomizationItem::Type).Field("Items", &CustomizationItem::Items);
}

}  // namespace Kovrail::Customization
