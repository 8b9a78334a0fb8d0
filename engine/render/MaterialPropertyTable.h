#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/MathTypes.h"

namespace engine {

// Named shader values, as authored in material files ({"Name": "_Power", "Value": 1}).
struct MaterialFloat : Reflected {
  KOVRAIL_TYPE(MaterialFloat)
  std::string name;
  float value = 0.0f;
};

// Colours are [r, g, b, a]; a left-out fourth component reads as 1 (opaque).
struct MaterialVector : Reflected {
  KOVRAIL_TYPE(MaterialVector)
  std::string name;
  Vector4 value{0.0f, 0.0f, 0.0f, 1.0f};
};

// A texture slot with the placement of the picture on the surface (UV offset and tiling).
struct MaterialTexture : Reflected {
  KOVRAIL_TYPE(MaterialTexture)
  std::string name;
  AssetRef<Texture> texture;
  Vector2 offset{0.0f};
  Vector2 scale{1.0f};
};

// The named float, colour, vector and texture values of a material, a property block or
// the global shader state. Colours and vectors share one store, as shaders see both as
// four floats. A handful of names per table, so lookups are linear.
class MaterialPropertyTable {
 public:
  void SetFloat(std::string_view name, float value);
  // 0 when the table has no such float.
  float GetFloat(std::string_view name) const;
  bool HasFloat(std::string_view name) const { return FindFloat(name) != nullptr; }
  const float* FindFloat(std::string_view name) const;

  void SetColor(std::string_view name, const Color& value) { SetVector(name, value); }
  // Transparent black when the table has no such colour.
  Color GetColor(std::string_view name) const { return GetVector(name); }
  bool HasColor(std::string_view name) const { return HasVector(name); }
  void SetVector(std::string_view name, const Vector4& value);
  Vector4 GetVector(std::string_view name) const;
  bool HasVector(std::string_view name) const { return FindVector(name) != nullptr; }
  const Vector4* FindVector(std::string_view name) const;

  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  void SetTexture(std::string_view name, AssetRef<Texture> texture);
  // Null when the slot is missing or empty.
  Texture* GetTexture(std::string_view name) const;
  std::shared_ptr<Texture> GetSharedTexture(std::string_view name) const;
  bool HasTexture(std::string_view name) const { return FindTexture(name) != nullptr; }
  void SetTextureOffset(std::string_view name, const Vector2& offset);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, const Vector2& scale);
  Vector2 GetTextureScale(std::string_view name) const;
  const MaterialTexture* FindTexture(std::string_view name) const;

  // Whether any kind of value carries this name.
  bool HasProperty(std::string_view name) const;
  bool IsEmpty() const { return m_floats.empty() && m_vectors.empty() && m_textures.empty(); }
  void Clear();

  const std::vector<MaterialFloat>& GetFloats() const { return m_floats; }
  const std::vector<MaterialVector>& GetVectors() const { return m_vectors; }
  const std::vector<MaterialTexture>& GetTextures() const { return m_textures; }

 protected:
  MaterialTexture& TextureSlot(std::string_view name);

  // Members are reachable from derived registered types, which author them as fields.
  std::vector<MaterialFloat> m_floats;
  std::vector<MaterialVector> m_vectors;
  std::vector<MaterialTexture> m_textures;
};

}  // namespace engine
