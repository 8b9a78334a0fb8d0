#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail::UI {

// Lets only the opaque pixels of an image take touches (round buttons on square pictures).
class ImageClickMask : public engine::Behaviour {
  KOVRAIL_TYPE(ImageClickMask)

  float AlphaThreshold = 1.0f;

  void Awake() override;
};

}  // namespace Kovrail::UI
