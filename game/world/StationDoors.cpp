#include "game/world/StationDoors.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/train/PlayerTrain.h"
#include "game/train/TransformRefField.h"
#include "game/world/Platform.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationDoors, "Kovrail.StationDoors", void)

namespace Kovrail {

namespace {

// Leaves move in their parent's frame: when the floating origin shifts the scene while they
// move, they go on from where the shift put them, to a place that moved with them.
// `leaf` points at the doors' own handle: the sequence is linked to the doors, so it never
// outlives it, and a plain pointer keeps the tween's accessors free of allocations.
engine::Tween MoveLeaf(engine::TweenManager& tweens, const engine::Ref<engine::Transform>* leaf,
                       const glm::vec3& to, float seconds) {
  return tweens.To<glm::vec3>(
      [leaf] { return *leaf ? (*leaf)->GetLocalPosition() : glm::vec3(0.0f); },
      [leaf](glm::vec3 position) {
        if (*leaf) (*leaf)->SetLocalPosition(position);
      },
      to, seconds);
}

// The place, in the leaf's parent's frame, `metres` along the leaf's own right axis from
// `closed` (a place in that frame too).
glm::vec3 SlidAlongRight(const engine::Transform& leaf, const glm::vec3& closed, float metres) {
  const engine::Transform* parent = leaf.GetParent();
  if (!parent) return closed + leaf.Right() * metres;
  return parent->InverseTransformPoint(parent->TransformPoint(closed) + leaf.Right() * metres);
}

}  // namespace

void StationDoors::Reflect(engine::TypeBuilder<StationDoors>& type) {
  TransformRefField::Add(type, "_leftDoor", &StationDoors::_leftDoor);
  TransformRefField::Add(type, "_rightDoor", &StationDoors::_rightDoor);
  type.Field("_openDistance", &StationDoors::_openDistance)
      .Field("_waitTime", &StationDoors::_waitTime)
      .Field("_openTime", &StationDoors::_openTime)
      .Field("_doorsSource", &StationDoors::_doorsSource);
}

void StationDoors::Awake() {
  _stationPlatform = GetComponent<Platform>();
  // Woken only by the platform's visit.
  SetEnabled(false);
}

void StationDoors::OnEnable() {
  Platform* platform = _stationPlatform.Get();
  PlayerTrain* train = platform ? platform->ArrivedTrain() : nullptr;
  if (!train) return;
  if (_leftDoor) _leftDoorOriginalPosition = _leftDoor->GetLocalPosition();
  if (_rightDoor) _rightDoorOriginalPosition = _rightDoor->GetLocalPosition();
  _trainDoorsSubscription = train->DoorsStateChanged.Subscribe(
      [this](DoorState newState) { OnTrainDoorsStateChanged(newState); });
}

// Ends listening only; a movement already under way is not stopped here.
void StationDoors::OnDisable() { _trainDoorsSubscription.Remove(); }

void StationDoors::OnDestroy() { _sequence.Kill(); }

void StationDoors::OnTrainDoorsStateChanged(DoorState newState) {
  // A new command takes the leaves from where they stand.
  if (_sequence.IsActive()) _sequence.Kill();

  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  const bool opening = newState == DoorState::Open;
  glm::vec3 leftTarget = _leftDoorOriginalPosition;
  glm::vec3 rightTarget = _rightDoorOriginalPosition;
  if (opening) {
    if (_leftDoor) leftTarget = SlidAlongRight(*_leftDoor, leftTarget, -_openDistance);
    if (_rightDoor) rightTarget = SlidAlongRight(*_rightDoor, rightTarget, _openDistance);
  }

  _sequence = tweens.CreateSequence();
  _sequence.AppendInterval(engine::Random::Range(_waitTime.x, _waitTime.y));
  _sequence.AppendCallback([this, opening] {
    if (!opening) _isOpened = false;
    if (engine::AudioSource* source = _doorsSource.Get()) source->Play();
  });
  _sequence.Append(MoveLeaf(tweens, &_leftDoor, leftTarget, _openTime));
  _sequence.Join(MoveLeaf(tweens, &_rightDoor, rightTarget, _openTime));
  if (opening) _sequence.OnComplete([this] { _isOpened = true; });
  _sequence.SetLink(AliveToken());
}

}  // namespace Kovrail
