#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {

class BaseTrain;

// A bogie model under a wagon: its frame follows the track direction the wagon hands it,
// and its wheel pairs spin with the train's speed.
class TrainBogey : public engine::Behaviour {
  KOVRAIL_TYPE(TrainBogey)

  std::vector<engine::Ref<engine::Transform>> _wheelPairs;
  float _wheelRadius = 0.45f;  // metres

  // Looks along `direction` at once (world up kept).
  void SetStartDirection(const glm::vec3& direction);
  // Turns toward `direction` by at most t * max(speed / 3.6, 1) degrees this frame, once the
  // frame's updates are done (LateUpdate): the frame carries nothing but the bogie's model,
  // so while nothing is drawn the turn rests.
  void SetDirection(const glm::vec3& direction);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  float TrainSpeed() const;

  engine::Transform* _transform = nullptr;
  // Set by the wagon's initialisation, which runs after this bogie's Awake.
  engine::Ref<BaseTrain> _train;
  // The turn asked for this frame.
  bool _turnDue = false;
  glm::vec3 _turnDirection{0.0f};
  float _turnDegrees = 0.0f;
};

}  // namespace Kovrail
