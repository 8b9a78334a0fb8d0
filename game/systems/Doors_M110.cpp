#include "game/systems/Doors_M110.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Doors_M110, "Kovrail.Doors_M110", Kovrail::TrainDoors)

namespace Kovrail {

namespace {

// The animator's float parameter that sets how fast the door animation plays.
constexpr const char* kSpeedParameter = "speed";
// A move time of zero plays the animation as fast as this allows.
constexpr float kShortestMoveTime = 0.001f;  // seconds

}  // namespace

void Doors_M110::Reflect(engine::TypeBuilder<Doors_M110>& type) {
  type.Field("_trainAnimator", &Doors_M110::_trainAnimator)
      .Field("_leftDoorsLamp", &Doors_M110::_leftDoorsLamp)
      .Field("_rightDoorsLamp", &Doors_M110::_rightDoorsLamp)
      .Field("_doorsOpenTime", &Doors_M110::_doorsOpenTime)
      .Field("_doorsCloseTime", &Doors_M110::_doorsCloseTime)
      .Field("_doorsAnimationLength", &Doors_M110::_doorsAnimationLength)
      .Field("_doorsOpenParameter", &Doors_M110::_doorsOpenParameter)
      .Field("_doorsSideParameter", &Doors_M110::_doorsSideParameter)
      .Field("_soundSource", &Doors_M110::_soundSource)
      .Field("_openSound", &Doors_M110::_openSound)
      .Field("_closeSound", &Doors_M110::_closeSound);
}

void Doors_M110::ChangeState(DoorState newState) {
  SetTargetState(newState);
  // A movement already under way carries on beside this one; whichever is outdated by
  // the new target gives up at its next frame.
  StartRoutine(MoveDoors());
}

engine::Routine Doors_M110::MoveDoors() {
  SetCurrentState(DoorState::Moving);
  const DoorState target = TargetState();
  const bool opening = target == DoorState::Open;
  const float moveTime = opening ? _doorsOpenTime : _doorsCloseTime;
  const engine::AssetRef<engine::AudioClip>& clip = opening ? _openSound : _closeSound;
  const float clipLength = clip ? static_cast<float>(clip->GetLength()) : 0.0f;

  int soundPlay = -1;  // which start of the door source is this movement's sound
  if (engine::AudioSource* source = _soundSource.Get(); source && source->IsActiveAndEnabled()) {
    source->Stop();
    source->SetClip(clip);
    source->Play();  // nothing sounds without a clip
    if (clip) soundPlay = source->GetPlayCount();
  }
  SetLamp(DoorSide::Left, false);
  SetLamp(DoorSide::Right, false);
  if (target == DoorState::Closed) SetLamp(CurrentSide(), true);

  // The sound leads: the leaves start moving so as to stop when it ends.
  float wait = std::max(clipLength - moveTime, 0.0f);
  while (wait > 0.0f && TargetState() == target) {
    wait -= engine::Time::DeltaTime();
    co_await engine::WaitForNextFrame{};
  }
  if (TargetState() != target) {
    StopSound(soundPlay);
    co_return;
  }

  if (engine::Animator* animator = _trainAnimator.Get()) {
    animator->SetFloat(kSpeedParameter,
                       _doorsAnimationLength / std::max(moveTime, kShortestMoveTime));
    animator->SetInteger(_doorsSideParameter, static_cast<int>(CurrentSide()));
    animator->SetBool(_doorsOpenParameter, opening);
  }

  wait = moveTime + kSettleTime;
  while (wait > 0.0f && TargetState() == target) {
    wait -= engine::Time::DeltaTime();
    co_await engine::WaitForNextFrame{};
  }
  if (TargetState() != target) {
    StopSound(soundPlay);
    co_return;
  }

  if (target == DoorState::Closed) SetLamp(CurrentSide(), false);
  SetCurrentState(target);
}

void Doors_M110::SetLamp(DoorSide side, bool lit) {
  engine::GameObject* lamp = (side == DoorSide::Right ? _rightDoorsLamp : _leftDoorsLamp).Get();
  if (lamp) lamp->SetActive(lit);
}

// Only while the source still plays this movement's sound: the newer command has started
// its own, which must not be cut off.
void Doors_M110::StopSound(int soundPlay) {
  engine::AudioSource* source = _soundSource.Get();
  if (source && soundPlay >= 0 && source->GetPlayCount() == soundPlay) source->Stop();
}

}  // namespace Kovrail
