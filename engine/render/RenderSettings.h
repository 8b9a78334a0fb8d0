#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

class World;

// How fog thickens with distance from the camera: not at all, linearly between a start and
// an end distance, or exponentially with a density per metre.
enum class FogMode { Off = 0, Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct FogSettings {
  FogMode mode = FogMode::Off;
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  float density = 0.01f;    // per metre (exponential modes)
  float startDistance = 0;  // metres (linear)
  float endDistance = 300;  // metres (linear)
};

// Lighting and fog of a world's scene (a world service: world.GetService<RenderSettings>()).
// Tunnels set fog here; a CameraFog component on a camera overrides it for that camera.
class RenderSettings {
 public:
  explicit RenderSettings(World&) {}

  const FogSettings& GetFog() const { return m_fog; }
  void SetFog(const FogSettings& fog) { m_fog = fog; }
  // Light every lit surface receives from all directions.
  const Color& GetAmbientLight() const { return m_ambient; }
  void SetAmbientLight(const Color& color) { m_ambient = color; }

 private:
  FogSettings m_fog;
  Color m_ambient{0.25f, 0.25f, 0.25f, 1.0f};
};

}  // namespace engine
