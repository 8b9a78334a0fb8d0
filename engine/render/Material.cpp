/*
 * Gives materials their authored fields and a name that falls back to the asset's path.
 */
#include "engine/render/Material.h"

#include <filesystem>

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::Material, "Engine.Material", engine::Asset)

namespace engine {

void Material::Reflect(TypeBuilder<Material>& type) {
  type.Field("Name", &Material::m_name)
      .Field("Shader", &Material::m_shader)
      .Field("RenderQueue", &Material::m_renderQueue)
      .Field("Floats", &Material::m_floats)
      .Field("Vectors", &Material::m_vectors)
      .Field("Textures", &Material::m_textures);
}

Material::Material(std::string shader, std::string name)
    : m_name(std::move(name)), m_shader(std::move(shader)) {}

std::string Material::GetName() const {
  // With neither a name nor a path the result is empty.
  if (!m_name.empty() || GetPath().empty()) return m_name;
  // Only the last extension goes: "materials/body.mat" gives "body" and "body.v2.mat" gives
  // "body.v2".
  return std::filesystem::path(GetPath()).stem().string();
}

}  // namespace engine
