/*
 * Holds a light's authored values, tests which world points it can reach, and keeps it listed with
 * the world's RenderSystem between OnEnable and OnDisable. The setters clamp their input.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "engine/render/RenderSystem.h"

KOVRAIL_REGISTER_TYPE(engine::Light, "Engine.Light", void)

namespace engine {

void Light::Reflect(TypeBuilder<Light>& type) {
  type.Field("Type", &Light::m_type)
      .Field("Range", &Light::m_range)
      .Field("SpotAngle", &Light::m_spotAngle)
      .Field("Color", &Light::m_color)
      .Field("Intensity", &Light::m_intensity);
}

void Light::SetRange(float range) { m_range = std::max(range, 0.0f); }
void Light::SetSpotAngle(float degrees) { m_spotAngle = std::clamp(degrees, 1.0f, 179.0f); }
void Light::SetIntensity(float intensity) { m_intensity = std::max(intensity, 0.0f); }

bool Light::Reaches(const Vector3& worldPoint) const {
  if (m_type == LightType::Directional) return true;
  Vector3 offset = worldPoint - GetTransform().GetPosition();
  float distance = glm::length(offset);
  if (m_range <= 0.0f || distance > m_range) return false;
  // Almost at the light the offset has no usable direction, so the cone test is skipped.
  if (m_type == LightType::Point || distance < MathUtils::NormalizeEpsilon) return true;
  // The spot angle spans the full cone: the default 30 degrees allows 15 to either side of
  // forward.
  return MathUtils::Angle(GetTransform().Forward(), offset) <= m_spotAngle * 0.5f;
}

void Light::OnEnable() { GetGameObject().GetWorld().GetService<RenderSystem>().AddLight(*this); }

void Light::OnDisable() {
  // FindService may give null, and then there is no list to leave.
  if (auto* system = GetGameObject().GetWorld().FindService<RenderSystem>())
    system->RemoveLight(*this);
}

}  // namespace engine
