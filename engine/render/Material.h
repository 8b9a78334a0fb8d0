#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/MaterialPropertyTable.h"

namespace engine {

// How a surface looks: a shader name and the values it reads. Renderers share materials;
// a renderer's own copy (Renderer::GetMaterial) is made with the copy constructor. Game code
// matches materials by name. An asset file reads:
//   {"type": "Engine.Material", "fields": {
//     "Name": "Body", "Shader": "Kovrail/Lit", "RenderQueue": 2000,
//     "Floats": [{"Name": "_Power", "Value": 1}],
//     "Vectors": [{"Name": "_Color", "Value": [1, 1, 1, 1]}],
//     "Textures": [{"Name": "_MainTex", "Texture": "textures/body.png", "Offset": [0, 0]}]}}
class Material : public Asset, public MaterialPropertyTable {
  KOVRAIL_TYPE(Material)
  // Queue of opaque geometry; transparent surfaces draw later (3000).
  static constexpr int kGeometryQueue = 2000;
  static constexpr const char* kMainTexture = "_MainTex";
  static constexpr const char* kMainColor = "_Color";

  Material() = default;
  explicit Material(std::string shader, std::string name = {});
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  // The authored name, else the file name of the asset without its extension.
  std::string GetName() const;
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& GetShader() const { return m_shader; }
  void SetShader(std::string shader) { m_shader = std::move(shader); }
  int GetRenderQueue() const { return m_renderQueue; }
  void SetRenderQueue(int queue) { m_renderQueue = queue; }

  // The "_MainTex" slot.
  Texture* GetMainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<Texture> texture) {
    SetTexture(kMainTexture, std::move(texture));
  }
  Vector2 GetMainTextureOffset() const { return GetTextureOffset(kMainTexture); }
  void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(kMainTexture, offset); }
  Vector2 GetMainTextureScale() const { return GetTextureScale(kMainTexture); }
  void SetMainTextureScale(const Vector2& scale) { SetTextureScale(kMainTexture, scale); }
  // The "_Color" value; white when the material has none.
  Color GetColor() const {
    return HasColor(kMainColor) ? MaterialPropertyTable::GetColor(kMainColor) : Color(1.0f);
  }
  void SetColor(const Color& color) { MaterialPropertyTable::SetColor(kMainColor, color); }
  using MaterialPropertyTable::GetColor;
  using MaterialPropertyTable::SetColor;

 private:
  std::string m_name;
  std::string m_shader = "Standard";
  int m_renderQueue = kGeometryQueue;
};

}  // namespace engine
