#include "engine/physics/Collider.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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

Aabb Collider::GetBounds() const { return geometry::Bounds(GetWorldShape()); }

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  return geometry::ClosestPoint(GetWorldShape(), point);
}

void Collider::OnEnable() { GetGameObject().GetWorld().GetService<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (m_physics) m_physics->Unregister(*this);
}

}  // namespace engine
