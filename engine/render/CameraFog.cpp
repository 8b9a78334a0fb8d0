/*
 * Registers a camera's own fog with its authored fields, and copies a FogSettings into them.
 */
#include "engine/render/CameraFog.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::CameraFog, "Engine.CameraFog", void)

namespace engine {

void CameraFog::Reflect(TypeBuilder<CameraFog>& type) {
  type.Field("Mode", &CameraFog::m_mode)
      .Field("Color", &CameraFog::m_color)
      .Field("Density", &CameraFog::m_density)
      .Field("StartDistance", &CameraFog::m_startDistance)
      .Field("EndDistance", &CameraFog::m_endDistance);
}

// The values are stored as given, without clamping, and GetFog hands the same five back.
void CameraFog::SetFog(const FogSettings& fog) {
  m_mode = fog.mode;
  m_color = fog.color;
  m_density = fog.density;
  m_startDistance = fog.startDistance;
  m_endDistance = fog.endDistance;
}

}  // namespace engine
