#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Kovrail {

class BaseTrain;

// Keeps the train it sits on near the origin: once the train's midpoint is more than
// `threshold` metres away horizontally, the whole active scene and the drive's route move
// back by that offset in one frame. Runs after every frame update (LateUpdate).
class FloatingPointOrigin : public engine::Behaviour {
  KOVRAIL_TYPE(FloatingPointOrigin)

  float threshold = 100.0f;  // metres

  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<BaseTrain> _train;
};

}  // namespace Kovrail
