/*
 * Keeps a collider's world-space shape and bounds cached, and its registration with the physics in
 * line with its state. Transform and setting changes only notify the physics; the shape is brought
 * up to date when it is asked for, and recomputed if the transform version, centre or settings
 * differ from those it was made with. The enabled state and, if requested, the watched state of
 * the world decide whether it is registered.
 */
#include "engine/physics/Collider.h"

#include <cstdint>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"

KOVRAIL_REGISTER_TYPE(engine::Collider, "Engine.Collider", void)

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& type) {
  type.Field("IsTrigger", &Collider::m_isTrigger).Field("Center", &Collider::m_center);
}

int Collider::GetLayer() const { return GetGameObject().GetLayer(); }

const std::string& Collider::GetTag() const { return GetGameObject().GetTag(); }

bool Collider::CompareTag(std::string_view tag) const { return GetGameObject().CompareTag(tag); }

void Collider::Refresh() const {
  const Transform& transform = GetGameObject().GetTransform();
  const std::uint64_t version = transform.GetWorldVersion();
  const glm::vec4 settings = ShapeSettings();
  if (m_shapeWorldVersion == version && SameBits(m_shapeCenter, m_center) &&
      SameBits(m_shapeSettings, settings))
    return;
  const ColliderShape shape = ComputeWorldShape();
  static_assert(sizeof(ColliderShape) == 64, "compared as bits: must have no padding");
  // A new transform version need not mean a new shape: an upright controller turned about its own
  // centre can yield the same bits, and then the revision stays and the physics is not told.
  const bool changed = !SameBits(shape, m_shape);
  if (changed) {
    m_shape = shape;
    if (m_shape.kind == ColliderShape::Kind::Box) {
      m_axes = glm::mat3_cast(m_shape.rotation);
      m_bounds = geometry::BoxBounds(m_shape, m_axes);
    } else {
      m_bounds = geometry::Bounds(m_shape);
    }
    ++m_shapeRevision;
    // Colliders are only made as components, never as const objects.
    if (m_physics) m_physics->ShapeChanged(const_cast<Collider&>(*this));
  }
  // Read after the computation: it brings the transform's world values up to date.
  m_shapeWorldVersion = transform.GetWorldVersion();
  m_shapeCenter = m_center;
  m_shapeSettings = settings;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  return geometry::ClosestPoint(GetWorldShape(), point);
}

void Collider::OnEnable() {
  m_enabledInWorld = true;
  FollowState();
}

void Collider::SetOnlyWhileWatched(bool onlyWhileWatched) {
  if (m_onlyWhileWatched == onlyWhileWatched) return;
  m_onlyWhileWatched = onlyWhileWatched;
  m_watching =
      onlyWhileWatched
          ? GetGameObject().GetWorld().WatchedChanged().Subscribe([this](bool) { FollowState(); })
          : Subscription{};
  // Applies the new mode at once instead of waiting for the next change of the watched state.
  FollowState();
}

void Collider::FollowState() {
  World& world = GetGameObject().GetWorld();
  // Register can be reached while already registered, for instance when the mode is switched on in
  // a watched world.
  const bool wanted = m_enabledInWorld && (!m_onlyWhileWatched || world.IsWatched());
  if (wanted)
    world.GetService<PhysicsWorld>().Register(*this);
  else if (m_physics)
    m_physics->Unregister(*this);
}

// While unregistered there is nothing to notify; the next Refresh finds a changed centre or shape
// setting by comparing.
void Collider::NoteChange() {
  if (m_physics) m_physics->SettingsChanged(*this);
}

void Collider::OnWorldChanged(const Transform&) {
  if (m_physics) m_physics->MarkStale(*this);
}

void Collider::OnDisable() {
  // Cleared so that a later change of the watched state cannot register a disabled collider.
  m_enabledInWorld = false;
  if (m_physics) m_physics->Unregister(*this);
}

}  // namespace engine
