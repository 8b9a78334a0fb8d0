#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/render/RenderSettings.h"

namespace engine {

// Fog for one camera instead of the scene's (a cab camera that sees tunnel fog while a
// mirror camera does not). Only an enabled CameraFog on the camera's own object counts.
class CameraFog : public Behaviour {
  KOVRAIL_TYPE(CameraFog)
  CameraFog() = default;

  FogSettings GetFog() const {
    return {m_mode, m_color, m_density, m_startDistance, m_endDistance};
  }
  void SetFog(const FogSettings& fog);

 private:
  FogMode m_mode = FogMode::Linear;
  Color m_color{0.0f, 0.0f, 0.0f, 1.0f};
  float m_density = 0.01f;
  float m_startDistance = 0.0f;
  float m_endDistance = 300.0f;
};

}  // namespace engine
