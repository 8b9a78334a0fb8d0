/*
 * Hands AlphaThreshold to the Image on the same object once, in Awake, so a later change to the
 * field has no effect by itself; without an Image it does nothing.
 */
#include "game/frontend/ImageClickMask.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::ImageClickMask, "Kovrail.UI.ImageClickMask", void)

namespace Kovrail::UI {

void ImageClickMask::Reflect(engine::TypeBuilder<ImageClickMask>& type) {
  type.Field("AlphaThreshold", &ImageClickMask::AlphaThreshold);
}

void ImageClickMask::Awake() {
  if (auto* image = GetGameObject().GetComponent<engine::Image>())
    image->SetAlphaHitTestMinimumThreshold(AlphaThreshold);
}

}  // namespace Kovrail::UI
