#pragma once

#include <memory>
#include <string_view>

#include "engine/render/MaterialPropertyTable.h"

namespace engine {

// Shader values shared by every material that reads them ("_PultLight", "_RenderingEnabled").
// A material or property block that sets the same name wins over the global value.
// Process-wide, like the shaders themselves; main thread only.
class Shader {
 public:
  static void SetGlobalFloat(std::string_view name, float value);
  // 0 when never set.
  static float GetGlobalFloat(std::string_view name);
  static void SetGlobalColor(std::string_view name, const Color& value);
  static Color GetGlobalColor(std::string_view name);
  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static Vector4 GetGlobalVector(std::string_view name);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
  static Texture* GetGlobalTexture(std::string_view name);

  static const MaterialPropertyTable& Globals();
  // Forgets every global value (tests, tools).
  static void ClearGlobals();
};

}  // namespace engine
