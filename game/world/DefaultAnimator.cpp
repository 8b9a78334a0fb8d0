#include "game/world/DefaultAnimator.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::World::DefaultAnimator, "Kovrail.World.DefaultAnimator", void)

namespace Kovrail::World {

void DefaultAnimator::Reflect(engine::TypeBuilder<DefaultAnimator>& type) {
  type.Field("walkAnimationTrigger", &DefaultAnimator::walkAnimationTrigger)
      .Field("sitAnimationTrigger", &DefaultAnimator::sitAnimationTrigger)
      .Field("extraIdleAnimationsTriggers", &DefaultAnimator::extraIdleAnimationsTriggers);
}

void DefaultAnimator::Awake() {
  _animator = GetComponent<engine::Animator>();
  if (!_animator) {
    GetGameObject().GetWorld().Destroy(this);
    return;
  }
  // Each passenger fidgets on its own period, so a crowd does not move in step.
  StartRoutine(RepeatExtraIdle(engine::Random::Range(10.0f, 30.0f)));
}

engine::Routine DefaultAnimator::RepeatExtraIdle(float period) {
  for (;;) {
    PlayExtraIdleAnimation();
    co_await engine::WaitForSeconds{period};
  }
}

void DefaultAnimator::SetIsWalking(bool value) {
  _isWalking = value;
  if (engine::Animator* animator = _animator.Get()) animator->SetBool(walkAnimationTrigger, value);
}

void DefaultAnimator::SetIsSitting(bool value) {
  _isSitting = value;
  if (engine::Animator* animator = _animator.Get()) animator->SetBool(sitAnimationTrigger, value);
}

void DefaultAnimator::PlayExtraIdleAnimation() {
  engine::Animator* animator = _animator.Get();
  if (!animator || extraIdleAnimationsTriggers.empty()) return;
  // Picked also when nothing is drawn, so that the shared random sequence runs as always (a
  // resting machine then drops the trigger).
  const int pick = engine::Random::Range(0, static_cast<int>(extraIdleAnimationsTriggers.size()));
  animator->SetTrigger(extraIdleAnimationsTriggers[static_cast<std::size_t>(pick)]);
}

void DefaultAnimator::OnEnable() {
  // Unwatched, the machine rests by itself while its walking and sitting parameters still
  // follow the passenger.
  if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
}

void DefaultAnimator::OnDisable() {
  if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
}

}  // namespace Kovrail::World
