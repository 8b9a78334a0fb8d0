/*
 * Keeps a wagon's door states and finds which of its door openings stand at a platform.
 * GetEntrances probes each opening of one side with an overlap sphere and stores the hits together
 * with the inputs they came from, so that a repeated question can be answered from the store.
 * IsAllEntrancesAvailable does no probing of its own and judges by that stored list.
 */
#include "game/systems/TrainDoors.h"

#include <algorithm>
#include <array>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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

// The value is stored before the event is raised, so a listener that reads the state back sees the
// new one.
void TrainDoors::SetCurrentState(DoorState value) {
  _currentState = value;
  m_currentDoorsStateChanged.Raise(value);
}

void TrainDoors::SetTargetState(DoorState value) {
  _targetState = value;
  m_targetDoorsStateChanged.Raise(value);
}

void TrainDoors::ChangeSide(DoorSide newSide) { _currentSide = newSide; }

// The probe buffers get their full size at load rather than on the first platform.
void TrainDoors::Awake() {
  // Both sides share these buffers, so the longer list sets the size.
  const std::size_t most = std::max(_leftEntrances.size(), _rightEntrances.size());
  _lastProbe.openings.reserve(most);
  _currentEntrancesArray.reserve(most);
}

// The default 1.0 becomes a sphere radius of 0.5.
void TrainDoors::Start() { _entranceSize *= 0.5f; }

// The returned reference is to the member list, which the next fresh probe clears and refills;
// copy it to keep a result.
const std::vector<engine::Transform*>& TrainDoors::GetEntrances(DoorSide side) {
  const auto& entrances = side == DoorSide::Right ? _rightEntrances : _leftEntrances;
  // Every waiting passenger asks this of its wagon each frame. Platforms stand still (the
  // floating origin moves the openings with them), so within a frame the answer can only
  // change when an opening moves, a collider comes or goes, or the side or the probe
  // changes; the same question again gets the answer already found.
  const std::uint64_t frame = engine::Time::FrameCount();
  if (SameAsLastProbe(side, entrances, frame)) return _currentEntrancesArray;

  _lastProbe.valid = true;
  _lastProbe.frame = frame;
  _lastProbe.colliders = Physics().ColliderCount();
  _lastProbe.side = side;
  _lastProbe.size = _entranceSize;
  _lastProbe.mask = _layerMask;
  _lastProbe.openings.clear();
  _currentEntrancesArray.clear();
  for (const auto& entrance : entrances) {
    engine::Transform* opening = entrance.Get();
    // An empty reference is recorded too, with a null pointer, so that indices here match those of
    // the entrance list when SameAsLastProbe compares them.
    _lastProbe.openings.emplace_back(opening, opening ? opening->GetPosition() : glm::vec3(0.0f));
    if (opening && AtPlatform(*opening)) _currentEntrancesArray.push_back(opening);
  }
  m_hasEntrances = true;
  return _currentEntrancesArray;
}

// The cheap tests come first and also make sure both lists have the same length before they are
// walked by index. Positions are compared exactly, so the smallest move causes a new probe.
bool TrainDoors::SameAsLastProbe(DoorSide side,
                                 const std::vector<engine::Ref<engine::Transform>>& entrances,
                                 std::uint64_t frame) const {
  const ProbedEntrances& last = _lastProbe;
  if (!last.valid || last.frame != frame || last.colliders != Physics().ColliderCount() ||
      last.side != side || last.size != _entranceSize || !(last.mask == _layerMask) ||
      last.openings.size() != entrances.size())
    return false;
  for (std::size_t i = 0; i < entrances.size(); ++i) {
    const engine::Transform* opening = entrances[i].Get();
    if (opening != last.openings[i].first) return false;
    if (opening && opening->GetPosition() != last.openings[i].second) return false;
  }
  return true;
}

engine::PhysicsWorld& TrainDoors::Physics() const {
  if (!_physics) _physics = &GetGameObject().GetWorld().GetService<engine::PhysicsWorld>();
  return *_physics;
}

// One collider with the platform tag is enough, triggers included. At most MAX_COLLISIONS results
// are looked at, so the layer mask should keep unrelated colliders out.
bool TrainDoors::AtPlatform(const engine::Transform& entrance) const {
  std::array<engine::Collider*, MAX_COLLISIONS> found{};
  const int count =
      Physics().OverlapSphere(entrance.GetPosition(), _entranceSize, _layerMask,
                              engine::QueryTriggers::Include, found.data(), MAX_COLLISIONS);
  for (int i = 0; i < count; ++i)
    if (found[i]->CompareTag(kPlatformTag)) return true;
  return false;
}

// False until the first probe. The count is meaningful when the last GetEntrances asked for the
// current side: with four openings, three at the platform give false. An empty reference never
// enters the list, so it keeps the answer false.
bool TrainDoors::IsAllEntrancesAvailable() const {
  if (!m_hasEntrances) return false;
  const auto& entrances = _currentSide == DoorSide::Right ? _rightEntrances : _leftEntrances;
  return _currentEntrancesArray.size() == entrances.size();
}

}  // namespace Kovrail
