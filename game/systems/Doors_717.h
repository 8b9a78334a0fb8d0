#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/math/FloatCurve.h"
#include "engine/tween/Tween.h"
#include "game/systems/TrainDoors.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kovrail {

// The 81-717's sliding doors: pairs of leaves pushed apart and back by an eased movement
// whose length follows the door sound. A reversal starts from where the leaves stand and
// takes only the time of the travel left. These doors never report Moving: the state
// changes once, when a movement completes.
class Doors_717 : public TrainDoors {
  KOVRAIL_TYPE(Doors_717)

  // One doorway's two leaves, on one side of the wagon.
  struct DoorPair : engine::Reflected {
    KOVRAIL_TYPE(DoorPair)
    Kovrail::DoorSide DoorSide = Kovrail::DoorSide::Left;
    engine::Ref<engine::Transform> LeftDoor;
    engine::Ref<engine::Transform> RightDoor;
    // Local positions of the closed leaves, recorded before the first frame.
    glm::vec3 LeftDoorOriginalPosition{0.0f};
    glm::vec3 RightDoorOriginalPosition{0.0f};
  };

  // Movement left over at the end of a sound: a full movement ends this long before it.
  static constexpr float kSoundTail = 0.3f;  // seconds

  std::vector<DoorPair> _doorPairs;
  float _moveDistance = 0.6f;  // metres each leaf slides
  engine::FloatCurve _openCurve = engine::FloatCurve::Constant(0.0f, 1.0f, 1.0f);
  engine::FloatCurve _closeCurve = engine::FloatCurve::Constant(0.0f, 1.0f, 1.0f);
  engine::Ref<engine::AudioSource> _soundSource;
  engine::AssetRef<engine::AudioClip> _openSound;
  engine::AssetRef<engine::AudioClip> _closeSound;

  // Records the closed leaves; the probe size stays as authored (a radius).
  void Start() override;
  void ChangeState(DoorState newState) override;

  // Fraction of the last movement that was completed.
  float Percent() const { return _percent; }
  bool IsMoving() const { return _sequence.IsActive(); }

 private:
  void RecordClosedPositions();
  // A leaf on its way: where it started and where it goes, local positions.
  struct LeafMove {
    engine::Ref<engine::Transform> leaf;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
  };

  void StartMovement();
  void AddLeafMove(const engine::Ref<engine::Transform>& leaf, const glm::vec3& to);
  void PlaySound(const engine::AssetRef<engine::AudioClip>& clip);
  const std::shared_ptr<const engine::FloatCurve>& EaseCurve(bool opening);
  // Places every moving leaf at `progress` (0 start, 1 end) of its travel.
  void SetProgress(float progress);
  void OnMovementUpdate();
  void OnMovementComplete();

  // The running door animation: one eased progress value that carries every leaf.
  engine::Tween _sequence;
  // The curves as the tweens share them, made at the first movement.
  std::shared_ptr<const engine::FloatCurve> m_openEase;
  std::shared_ptr<const engine::FloatCurve> m_closeEase;
  std::vector<LeafMove> m_moves;
  float _percent = 1.0f;
  float _timeElapsed = 0.0f;      // seconds
  float m_movementLength = 0.0f;  // seconds, L of the running movement
  bool m_recorded = false;
};

}  // namespace Kovrail
