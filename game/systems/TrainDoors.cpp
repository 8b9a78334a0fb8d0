#include "game/systems/TrainDoors.h"

#include <array>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainDoors, "Kovrail.TrainDoors", void)

namespace Kovrail {

namespace {

constexpr const char* kPlatformTag = "Platform";

}  // namespace

void TrainDoors::Reflect(engine::TypeBuilder<TrainDoors>& type) {
  TransformRefField::AddList(type, "_leftEntrances", &TrainDoors::_leftEntrances);
  TransformRefField::AddList(type, "_rightEntrances", &TrainDoors::_rightEntrances);
  type.Field("_entranceSize", &TrainDoors::_entranceSize)
      .Field("_layerMask", &TrainDoors::_layerMask);
}

void TrainDoors::SetCurrentState(DoorState value) {
  _currentState = value;
  m_currentDoorsStateChanged.Raise(value);
}

void TrainDoors::SetTargetState(DoorState value) {
  _targetState = value;
  m_targetDoorsStateChanged.Raise(value);
}

void TrainDoors::ChangeSide(DoorSide newSide) { _currentSide = newSide; }

void TrainDoors::Start() { _entranceSize *= 0.5f; }

const std::vector<engine::Transform*>& TrainDoors::GetEntrances(DoorSide side) {
  const auto& entrances = side == DoorSide::Right ? _rightEntrances : _leftEntrances;
  _currentEntrancesArray.clear();
  for (const auto& entrance : entrances)
    if (engine::Transform* opening = entrance.Get(); opening && AtPlatform(*opening))
      _currentEntrancesArray.push_back(opening);
  m_hasEntrances = true;
  return _currentEntrancesArray;
}

bool TrainDoors::AtPlatform(const engine::Transform& entrance) const {
  std::array<engine::Collider*, MAX_COLLISIONS> found{};
  const int count = GetGameObject().GetWorld().GetService<engine::PhysicsWorld>().OverlapSphere(
      entrance.GetPosition(), _entranceSize, _layerMask, engine::QueryTriggers::Include,
      found.data(), MAX_COLLISIONS);
  for (int i = 0; i < count; ++i)
    if (found[i]->CompareTag(kPlatformTag)) return true;
  return false;
}

bool TrainDoors::IsAllEntrancesAvailable() const {
  if (!m_hasEntrances) return false;
  const auto& entrances = _currentSide == DoorSide::Right ? _rightEntrances : _leftEntrances;
  return _currentEntrancesArray.size() == entrances.size();
}

}  // namespace Kovrail
