#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A light source. Point and spot lights reach `range` metres from the object; spot lights
// shine along the object's +Z within `spotAngle` degrees; directional lights shine along +Z
// everywhere. A light with range 0 lights nothing.
class Light : public Behaviour {
  KOVRAIL_TYPE(Light)
  Light() = default;

  LightType GetType() const { return m_type; }
  void SetType(LightType type) { m_type = type; }
  // Metres; never negative.
  float GetRange() const { return m_range; }
  void SetRange(float range);
  float GetSpotAngle() const { return m_spotAngle; }
  void SetSpotAngle(float degrees);
  const Color& GetColor() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  float GetIntensity() const { return m_intensity; }
  void SetIntensity(float intensity);

  // Whether the light can reach a world point (ignoring occluders).
  bool Reaches(const Vector3& worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  LightType m_type = LightType::Point;
  float m_range = 10.0f;
  float m_spotAngle = 30.0f;
  Color m_color{1.0f};
  float m_intensity = 1.0f;
};

}  // namespace engine
