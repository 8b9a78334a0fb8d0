#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/systems/TrainDoors.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kovrail {

// The M110's doors: the wagon model's authored door animation, steered through animator
// parameters, with the door sound leading the movement and a side lamp lit while the
// doors close. Every command, also a repeated one, starts a movement of its own; a
// movement outdated by a newer command stops without touching anything.
class Doors_M110 : public TrainDoors {
  KOVRAIL_TYPE(Doors_M110)

  // Time past the animation's end at which the doors report their final state.
  static constexpr float kSettleTime = 0.5f;  // seconds

  engine::Ref<engine::Animator> _trainAnimator;
  engine::Ref<engine::GameObject> _leftDoorsLamp;
  engine::Ref<engine::GameObject> _rightDoorsLamp;
  float _doorsOpenTime = 3.0f;         // seconds
  float _doorsCloseTime = 3.0f;        // seconds
  float _doorsAnimationLength = 1.0f;  // seconds, at animation speed 1
  std::string _doorsOpenParameter = "doors_open";
  std::string _doorsSideParameter = "doors_side";
  engine::Ref<engine::AudioSource> _soundSource;
  engine::AssetRef<engine::AudioClip> _openSound;
  engine::AssetRef<engine::AudioClip> _closeSound;

  void ChangeState(DoorState newState) override;

 private:
  engine::Routine MoveDoors();
  void SetLamp(DoorSide side, bool lit);
  // Stops the door sound if its latest start was `soundPlay` (the source's play count).
  void StopSound(int soundPlay);
};

}  // namespace Kovrail
