#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {

class BaseTrain;
class Wagon;

// A bogie model under a wagon: its frame follows the track under it as the wagon steps,
// and its wheel pairs spin with the train's speed.
class TrainBogey : public engine::Behaviour {
  KOVRAIL_TYPE(TrainBogey)

  std::vector<engine::Ref<engine::Transform>> _wheelPairs;
  float _wheelRadius = 0.45f;  // metres

  // Looks along `direction` at once (world up kept).
  void SetStartDirection(const glm::vec3& direction);
  // Turns toward `direction` by at most t * max(speed / 3.6, 1) degrees this frame.
  void SetDirection(const glm::vec3& direction);

  void Awake() override;
  void Start() override;
  // Turns the frame along the track its wagon stepped on this frame, and spins the wheels.
  // Both carry nothing but models, so they rest while nothing is drawn.
  void Update() override;

 private:
  float TrainSpeed() const;

  engine::Transform* _transform = nullptr;
  // Set by the wagon's initialisation, which runs after this bogie's Awake.
  engine::Ref<BaseTrain> _train;
  engine::Ref<Wagon> _wagon;
};

}  // namespace Kovrail
