/*
 * Exposes the four directional focus links to reflection under their member names, so that
 * authored data can fill them; no focus logic runs here.
 */
#include "engine/ui/NavigationLinks.h"
#include "engine/assets/TypeBuilder.h"

#include "engine/assets/FieldCodec.h"
#include "engine/ui/Selectable.h"

KOVRAIL_REGISTER_TYPE(engine::NavigationLinks, "Engine.NavigationLinks", void)

namespace engine {

void NavigationLinks::Reflect(TypeBuilder<NavigationLinks>& type) {
  type.Field("selectOnUp", &NavigationLinks::selectOnUp)
      .Field("selectOnDown", &NavigationLinks::selectOnDown)
      .Field("selectOnLeft", &NavigationLinks::selectOnLeft)
      .Field("selectOnRight", &NavigationLinks::selectOnRight);
}

}  // namespace engine
