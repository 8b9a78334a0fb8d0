/*
 * Turns a passenger's walking and sitting states into named animations on the instanced-animation
 * player, with a random extra idle at intervals. Awake finds the player and starts the repeating
 * routine. Walking, sitting and extra idles all go through Play, so the latest request is the one
 * asked of the player.
 */
#include "game/world/InstanceAnimator.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::World::InstanceAnimator, "Kovrail.World.InstanceAnimator", void)

namespace Kovrail::World {

void InstanceAnimator::Reflect(engine::TypeBuilder<InstanceAnimator>& type) {
  type.Field("walkAnimationName", &InstanceAnimator::walkAnimationName)
      .Field("sitAnimationName", &InstanceAnimator::sitAnimationName)
      .Field("idleAnimationName", &InstanceAnimator::idleAnimationName)
      .Field("extraIdleAnimations", &InstanceAnimator::extraIdleAnimations);
}

void InstanceAnimator::Awake() {
  _animationInstancing = GetComponent<engine::GpuAnimationPlayer>();
  if (!_animationInstancing) {
    GetGameObject().GetWorld().Destroy(this);
    // Without a player the component removes itself, and returning here keeps the idle routine
    // from starting.
    return;
  }
  // The period is drawn once, between 10 and 30 seconds, and then kept for every repeat.
  StartRoutine(RepeatExtraIdle(engine::Random::Range(10.0f, 30.0f)));
}

engine::Routine InstanceAnimator::RepeatExtraIdle(float period) {
  for (;;) {
    // Plays before waiting, so the first extra idle does not wait out a period.
    PlayExtraIdleAnimation();
    co_await engine::WaitForSeconds{period};
  }
}

void InstanceAnimator::Play(const std::string& name) {
  if (engine::GpuAnimationPlayer* player = _animationInstancing.Get()) player->PlayAnimation(name);
}

void InstanceAnimator::SetIsWalking(bool value) {
  _isWalking = value;
  // Restarting the walk on every frame's write would freeze it at its first frame.
  if (value == _lastWalkingValue) return;
  // Starts out false, so a first call with false plays nothing; only a change of value reaches the
  // player.
  _lastWalkingValue = value;
  Play(value ? walkAnimationName : idleAnimationName);
}

void InstanceAnimator::SetIsSitting(bool value) {
  _isSitting = value;
  // Unlike walking, there is no check for a repeated value: each call stops the player and starts
  // the animation again.
  if (engine::GpuAnimationPlayer* player = _animationInstancing.Get()) player->Stop();
  Play(value ? sitAnimationName : idleAnimationName);
}

void InstanceAnimator::PlayExtraIdleAnimation() {
  // An empty list would leave no valid index to pick.
  if (extraIdleAnimations.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(extraIdleAnimations.size()));
  Play(extraIdleAnimations[static_cast<std::size_t>(pick)]);
}

void InstanceAnimator::OnEnable() {
  if (engine::GpuAnimationPlayer* player = _animationInstancing.Get()) player->SetEnabled(true);
}

void InstanceAnimator::OnDisable() {
  if (engine::GpuAnimationPlayer* player = _animationInstancing.Get()) player->SetEnabled(false);
}

}  // namespace Kovrail::World
