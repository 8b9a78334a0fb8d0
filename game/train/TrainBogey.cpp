/*
 * Turns a bogie's frame along the track and spins its wheel pairs, for show only. Start finds the
 * wagon above the bogie and takes the train from it; Update then asks the wagon for the track
 * direction and the train for its speed.
 */
#include "game/train/TrainBogey.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtils.h"
#include "game/train/BaseTrain.h"
#include "game/train/TransformRefField.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainBogey, "Kovrail.TrainBogey", void)

namespace Kovrail {

void TrainBogey::Reflect(engine::TypeBuilder<TrainBogey>& type) {
  TransformRefField::AddList(type, "_wheelPairs", &TrainBogey::_wheelPairs);
  type.Field("_wheelRadius", &TrainBogey::_wheelRadius);
}

void TrainBogey::Awake() {
  _transform = &GetTransform();
  RestWhileUnwatched();  // the frame and the wheels are only models
}

void TrainBogey::Start() {
  if (auto* wagon = GetGameObject().GetComponentInParent<Wagon>(true)) {
    // The train is read once, so the wagon must already have been given it; without a train
    // TrainSpeed gives 0.
    _wagon = wagon;
    _train = wagon->Train();
  }
}

float TrainBogey::TrainSpeed() const {
  BaseTrain* train = _train.Get();
  return train ? train->Speed : 0.0f;
}

void TrainBogey::SetStartDirection(const glm::vec3& direction) {
  GetTransform().SetRotation(engine::MathUtils::LookRotation(direction, glm::vec3(0, 1, 0)));
}

void TrainBogey::SetDirection(const glm::vec3& direction) {
  engine::Transform& transform = _transform ? *_transform : GetTransform();
  // The speed in m/s serves as degrees per second, but never less than 1: 72 km/h gives 20 degrees
  // a second, or 0.4 in a 0.02 s frame.
  const float maxDegrees = engine::Time::DeltaTime() * std::max(TrainSpeed() / 3.6f, 1.0f);
  const glm::quat target = engine::MathUtils::LookRotation(direction, glm::vec3(0, 1, 0));
  transform.SetRotation(
      engine::MathUtils::RotateTowards(transform.GetRotation(), target, maxDegrees));
}

void TrainBogey::Update() {
  // The train's update, which steps its wagons, comes first: the train is made before them.
  glm::vec3 track;
  // On false the frame keeps its rotation: the wagon has not stepped this frame, or this bogie is
  // not one of its two.
  if (const Wagon* wagon = _wagon.Get(); wagon && wagon->BogeyTrackDirection(*this, track))
    SetDirection(track);
  const float degrees = engine::Time::DeltaTime() * _wheelRadius * (TrainSpeed() / 3.6f) * 360.0f;
  if (degrees == 0.0f) return;
  // Multiplied on the right below, so each pair turns about its own x axis.
  const glm::quat spin = engine::MathUtils::AngleAxis(degrees, glm::vec3(1, 0, 0));
  for (const auto& wheelPair : _wheelPairs)
    if (engine::Transform* wheels = wheelPair.Get())
      wheels->SetLocalRotation(wheels->GetLocalRotation() * spin);
}

}  // namespace Kovrail
