/*
 * Registers the controls settings as an asset type and binds its fields for loading.
 */
#include "game/controls/UIControllerConfiguration.h"

#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UIControllerConfiguration, "Kovrail.UIControllerConfiguration",
                      engine::Asset)

namespace Kovrail {

void UIControllerConfiguration::Reflect(engine::TypeBuilder<UIControllerConfiguration>& type) {
  // The quoted names are given apart from the members, so renaming a member in C++ need not change
  // the name it is reflected under.
  type.Field("trainType", &UIControllerConfiguration::trainType)
      .Field("sliderControllerImage", &UIControllerConfiguration::sliderControllerImage)
      .Field("positionChangeMode", &UIControllerConfiguration::positionChangeMode)
      .Field("multiplier", &UIControllerConfiguration::multiplier);
}

}  // namespace Kovrail
