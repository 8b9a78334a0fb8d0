#pragma once

#include <string>
#include <vector>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/world/IPassengerAnimator.h"

namespace Kovrail::World {

// Animates a passenger drawn by GPU instancing: plays its baked walk, sit and idle
// animations by name on the instanced-animation player of the same object.
class InstanceAnimator : public engine::Behaviour, public IPassengerAnimator {
  KOVRAIL_TYPE(InstanceAnimator)

  std::string walkAnimationName = "walk";
  std::string sitAnimationName = "sit";
  std::string idleAnimationName = "idle";
  std::vector<std::string> extraIdleAnimations;

  void SetIsWalking(bool value) override;
  void SetIsSitting(bool value) override;
  bool IsEnabled() const override { return Behaviour::IsEnabled(); }
  void SetEnabled(bool enabled) override { Behaviour::SetEnabled(enabled); }

  void PlayExtraIdleAnimation();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool _isWalking = false;
  bool _lastWalkingValue = false;
  bool _isSitting = false;
  engine::Ref<engine::GpuAnimationPlayer> _animationInstancing;

 private:
  engine::Routine RepeatExtraIdle(float period);
  void Play(const std::string& name);
};

}  // namespace Kovrail::World
