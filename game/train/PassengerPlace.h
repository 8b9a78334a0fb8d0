#pragma once

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {

// A seat or a standing place inside a wagon, authored in the frame of the wagon's swaying
// body (its JitterTransform).
class PassengerPlace : public engine::Reflected {
  KOVRAIL_TYPE(PassengerPlace)

  bool IsOccupied = false;
  bool IsSitting = false;  // a seat; a standing place otherwise
  glm::vec3 Position{0.0f};
  float YRotation = 0.0f;  // degrees about the body's vertical axis
  // The passenger now at the place; set in play, never authored.
  engine::Ref<engine::Transform> Transform;
};

}  // namespace Kovrail
