#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "game/core/GameTypes.h"
#include "game/core/ITrainDoors.h"

namespace engine {
class PhysicsWorld;
}

namespace Kovrail {

// A wagon's passenger doors: the state they are in, the state last commanded, the side
// they open on, and which door openings stand at a platform. Each train model moves its
// leaves its own way (Doors_717, Doors_M110).
class TrainDoors : public engine::Behaviour, public ITrainDoors {
  KOVRAIL_TYPE(TrainDoors)
  using DoorsStateChangedDelegate = void(DoorState newState);

  // Size of the overlap result buffer of one opening's probe.
  static constexpr int MAX_COLLISIONS = 10;

  std::vector<engine::Ref<engine::Transform>> _leftEntrances;
  std::vector<engine::Ref<engine::Transform>> _rightEntrances;
  // Probe size at each opening, metres. Authored as a diameter: Start halves it (the
  // 81-717 keeps its value as the radius).
  float _entranceSize = 1.0f;
  engine::LayerMask _layerMask = engine::LayerMask::All();

  DoorState CurrentState() const override { return _currentState; }
  // Stores and raises CurrentDoorsStateChanged, also for an unchanged value.
  void SetCurrentState(DoorState value);
  DoorState TargetState() const { return _targetState; }
  // Stores and raises TargetDoorsStateChanged, also for an unchanged value.
  void SetTargetState(DoorState value);
  DoorSide CurrentSide() const override { return _currentSide; }
  void SetCurrentSide(DoorSide side) override { _currentSide = side; }

  void ChangeState(DoorState newState) override = 0;
  // Stores the side; nothing moves.
  virtual void ChangeSide(DoorSide newSide);
  void Awake() override;
  void Start() override;

  const std::vector<engine::Transform*>& GetEntrances(DoorSide side) override;
  bool IsAllEntrancesAvailable() const override;

  engine::Event<DoorState>& CurrentDoorsStateChanged() override {
    return m_currentDoorsStateChanged;
  }
  engine::Event<DoorState>& TargetDoorsStateChanged() { return m_targetDoorsStateChanged; }

 protected:
  // The result of the last GetEntrances; meaningful once m_hasEntrances is set.
  std::vector<engine::Transform*> _currentEntrancesArray;
  bool m_hasEntrances = false;
  DoorState _currentState = DoorState::Closed;
  DoorState _targetState = DoorState::Closed;
  DoorSide _currentSide = DoorSide::Left;

 private:
  // What the last GetEntrances probed: the frame, how many colliders there were, the side,
  // the probe, and each opening with the world position it had.
  struct ProbedEntrances {
    bool valid = false;
    std::uint64_t frame = 0;
    std::size_t colliders = 0;
    DoorSide side = DoorSide::Left;
    float size = 0.0f;
    engine::LayerMask mask;
    std::vector<std::pair<const engine::Transform*, glm::vec3>> openings;
  };

  engine::PhysicsWorld& Physics() const;
  bool AtPlatform(const engine::Transform& entrance) const;
  bool SameAsLastProbe(DoorSide side, const std::vector<engine::Ref<engine::Transform>>& entrances,
                       std::uint64_t frame) const;

  ProbedEntrances _lastProbe;
  // Looked up once; the physics lives as long as the world.
  mutable engine::PhysicsWorld* _physics = nullptr;

  engine::Event<DoorState> m_currentDoorsStateChanged;
  engine::Event<DoorState> m_targetDoorsStateChanged;
};

}  // namespace Kovrail
