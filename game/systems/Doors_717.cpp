#include "game/systems/Doors_717.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Doors_717, "Kovrail.Doors_717", Kovrail::TrainDoors)
KOVRAIL_REGISTER_TYPE(Kovrail::Doors_717::DoorPair, "Kovrail.Doors_717.DoorPair", void)

namespace Kovrail {

namespace {

// Leaves slide along the up axis of their parent's frame (the frame of their local
// positions): the door frames are turned so that this axis runs along the car.
constexpr glm::vec3 kSlideAxis{0.0f, 1.0f, 0.0f};

}  // namespace

void Doors_717::DoorPair::Reflect(engine::TypeBuilder<DoorPair>& type) {
  type.Field("DoorSide", &DoorPair::DoorSide);
  TransformRefField::Add(type, "LeftDoor", &DoorPair::LeftDoor);
  TransformRefField::Add(type, "RightDoor", &DoorPair::RightDoor);
  type.Field("LeftDoorOriginalPosition", &DoorPair::LeftDoorOriginalPosition)
      .Field("RightDoorOriginalPosition", &DoorPair::RightDoorOriginalPosition);
}

void Doors_717::Reflect(engine::TypeBuilder<Doors_717>& type) {
  type.Field("_doorPairs", &Doors_717::_doorPairs)
      .Field("_moveDistance", &Doors_717::_moveDistance)
      .Field("_openCurve", &Doors_717::_openCurve)
      .Field("_closeCurve", &Doors_717::_closeCurve)
      .Field("_soundSource", &Doors_717::_soundSource)
      .Field("_openSound", &Doors_717::_openSound)
      .Field("_closeSound", &Doors_717::_closeSound);
}

void Doors_717::Start() {
  RecordClosedPositions();
  // Made at load so that the first movement of the drive allocates nothing.
  m_moves.reserve(2 * _doorPairs.size());
  EaseCurve(true);
  EaseCurve(false);
}

// Also reached from a command given before the first frame, so that the closed positions
// are known before anything moves; after that the leaves are no longer closed.
void Doors_717::RecordClosedPositions() {
  if (m_recorded) return;
  m_recorded = true;
  for (DoorPair& pair : _doorPairs) {
    if (engine::Transform* leaf = pair.LeftDoor.Get())
      pair.LeftDoorOriginalPosition = leaf->GetLocalPosition();
    if (engine::Transform* leaf = pair.RightDoor.Get())
      pair.RightDoorOriginalPosition = leaf->GetLocalPosition();
  }
}

void Doors_717::ChangeState(DoorState newState) {
  if (newState == TargetState()) return;
  SetTargetState(newState);
  StartMovement();
}

void Doors_717::StartMovement() {
  RecordClosedPositions();
  // Stopped where it stands; its completion must not report the state it was heading for.
  if (_sequence.IsActive()) _sequence.Kill();

  const DoorState target = TargetState();
  const bool opening = target != DoorState::Closed;
  const engine::AssetRef<engine::AudioClip>& clip =
      target == DoorState::Open ? _openSound : _closeSound;
  const float clipLength = clip ? static_cast<float>(clip->GetLength()) : 0.0f;
  // A clip no longer than its tail, or none, leaves no time to move: the leaves jump.
  m_movementLength = std::max(0.0f, (clipLength - kSoundTail) * _percent);

  m_moves.clear();
  for (const DoorPair& pair : _doorPairs) {
    if (!opening) {
      AddLeafMove(pair.LeftDoor, pair.LeftDoorOriginalPosition);
      AddLeafMove(pair.RightDoor, pair.RightDoorOriginalPosition);
    } else if (pair.DoorSide == CurrentSide()) {
      AddLeafMove(pair.LeftDoor, pair.LeftDoorOriginalPosition + kSlideAxis * _moveDistance);
      AddLeafMove(pair.RightDoor, pair.RightDoorOriginalPosition - kSlideAxis * _moveDistance);
    }
  }

  PlaySound(clip);

  _timeElapsed = 0.0f;
  _sequence = GetWorld()
                  .GetService<engine::TweenManager>()
                  .To<float>([] { return 0.0f; }, [this](float progress) { SetProgress(progress); },
                             1.0f, m_movementLength)
                  .SetEase(EaseCurve(opening))
                  .SetLink(AliveToken())
                  .OnUpdate([this] { OnMovementUpdate(); })
                  .OnComplete([this] { OnMovementComplete(); });
}

const std::shared_ptr<const engine::FloatCurve>& Doors_717::EaseCurve(bool opening) {
  std::shared_ptr<const engine::FloatCurve>& ease = opening ? m_openEase : m_closeEase;
  if (!ease) ease = std::make_shared<const engine::FloatCurve>(opening ? _openCurve : _closeCurve);
  return ease;
}

void Doors_717::AddLeafMove(const engine::Ref<engine::Transform>& leaf, const glm::vec3& to) {
  if (engine::Transform* transform = leaf.Get())
    m_moves.push_back(LeafMove{leaf, transform->GetLocalPosition(), to});
}

void Doors_717::SetProgress(float progress) {
  for (const LeafMove& move : m_moves)
    if (engine::Transform* leaf = move.leaf.Get())
      leaf->SetLocalPosition(move.from + (move.to - move.from) * progress);
}

// A reversal plays only the tail of its sound, as long as the travel left to do.
void Doors_717::PlaySound(const engine::AssetRef<engine::AudioClip>& clip) {
  engine::AudioSource* source = _soundSource.Get();
  if (!source || !source->IsActiveAndEnabled()) return;
  source->Stop();
  source->SetClip(clip);
  if (!clip) return;
  const double length = clip->GetLength();
  source->SetTime(std::clamp(length * (1.0 - static_cast<double>(_percent)), 0.0, length));
  source->Play();
}

// Held at 1: the frame that ends a short movement can overrun it several times over, and
// the next movement would take that many times its full length.
void Doors_717::OnMovementUpdate() {
  _timeElapsed += engine::Time::DeltaTime();
  _percent = m_movementLength > 0.0f ? std::min(1.0f, _timeElapsed / m_movementLength) : 1.0f;
}

void Doors_717::OnMovementComplete() { SetCurrentState(TargetState()); }

}  // namespace Kovrail
