#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/world/IPassengerAnimator.h"

namespace Kovrail::World {

// Animates a passenger through the engine's animation state machine on the same object:
// boolean parameters for walking and sitting, and now and then a random idle trigger.
class DefaultAnimator : public engine::Behaviour, public IPassengerAnimator {
  KOVRAIL_TYPE(DefaultAnimator)

  std::string walkAnimationTrigger = "walk";
  std::string sitAnimationTrigger = "sit";
  std::vector<std::string> extraIdleAnimationsTriggers;

  void SetIsWalking(bool value) override;
  void SetIsSitting(bool value) override;
  bool IsEnabled() const override { return Behaviour::IsEnabled(); }
  void SetEnabled(bool enabled) override { Behaviour::SetEnabled(enabled); }

  void PlayExtraIdleAnimation();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool _isWalking = false;
  bool _isSitting = false;
  engine::Ref<engine::Animator> _animator;

 private:
  engine::Routine RepeatExtraIdle(float period);
};

}  // namespace Kovrail::World
