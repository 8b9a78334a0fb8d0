/*
 * Forwards every global shader value to one process-wide property table, the same kind of table
 * that materials and property blocks are searched as. Renderer's Resolve methods read it through
 * Globals as the last step of their lookup.
 */
#include "engine/render/Shader.h"

namespace engine {

namespace {
MaterialPropertyTable& GlobalTable() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static MaterialPropertyTable table;
  return table;
}
}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float value) {
  GlobalTable().SetFloat(name, value);
}
float Shader::GetGlobalFloat(std::string_view name) { return GlobalTable().GetFloat(name); }
void Shader::SetGlobalColor(std::string_view name, const Color& value) {
  GlobalTable().SetColor(name, value);
}
Color Shader::GetGlobalColor(std::string_view name) { return GlobalTable().GetColor(name); }
void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  GlobalTable().SetVector(name, value);
}
Vector4 Shader::GetGlobalVector(std::string_view name) { return GlobalTable().GetVector(name); }
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  GlobalTable().SetTexture(name, std::move(texture));
}
Texture* Shader::GetGlobalTexture(std::string_view name) { return GlobalTable().GetTexture(name); }
const MaterialPropertyTable& Shader::Globals() { return GlobalTable(); }
// Empties the table but keeps the object, so references handed out by Globals stay valid.
void Shader::ClearGlobals() { GlobalTable().Clear(); }

}  // namespace engine
