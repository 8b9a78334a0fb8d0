/*
 * Stores named shader values in three lists, for floats, vectors and textures, and looks them up
 * by exact name. Setters go through FindOrAdd, which changes the entry of that name or appends
 * one; getters go through FindEntry and fall back to a default without adding anything. The lists
 * are independent, so one name can stand in more than one of them.
 */
#include "engine/render/MaterialPropertyTable.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::MaterialFloat, "Engine.MaterialFloat", void)
KOVRAIL_REGISTER_TYPE(engine::MaterialVector, "Engine.MaterialVector", void)
KOVRAIL_REGISTER_TYPE(engine::MaterialTexture, "Engine.MaterialTexture", void)

namespace engine {

void MaterialFloat::Reflect(TypeBuilder<MaterialFloat>& type) {
  type.Field("Name", &MaterialFloat::name).Field("Value", &MaterialFloat::value);
}

void MaterialVector::Reflect(TypeBuilder<MaterialVector>& type) {
  type.Field("Name", &MaterialVector::name).Field("Value", &MaterialVector::value);
}

void MaterialTexture::Reflect(TypeBuilder<MaterialTexture>& type) {
  type.Field("Name", &MaterialTexture::name)
      .Field("Texture", &MaterialTexture::texture)
      .Field("Offset", &MaterialTexture::offset)
      .Field("Scale", &MaterialTexture::scale);
}

namespace {

// Scans from the front, so if a list holds a name twice the first entry counts. The pointer leads
// into the vector and goes stale when the list grows or is cleared.
template <class Entry>
const Entry* FindEntry(const std::vector<Entry>& entries, std::string_view name) {
  for (const Entry& entry : entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Searches in the same order as FindEntry, so the entry written is the one read back. The
// reference holds only until the next entry is added to that list.
template <class Entry>
Entry& FindOrAdd(std::vector<Entry>& entries, std::string_view name) {
  for (Entry& entry : entries)
    if (entry.name == name) return entry;
  Entry& added = entries.emplace_back();
  added.name = std::string(name);
  return added;
}

}  // namespace

void MaterialPropertyTable::SetFloat(std::string_view name, float value) {
  FindOrAdd(m_floats, name).value = value;
}

float MaterialPropertyTable::GetFloat(std::string_view name) const {
  // A missing float and one set to 0 both read as 0 here; FindFloat tells them apart.
  const float* value = FindFloat(name);
  return value ? *value : 0.0f;
}

const float* MaterialPropertyTable::FindFloat(std::string_view name) const {
  const MaterialFloat* entry = FindEntry(m_floats, name);
  return entry ? &entry->value : nullptr;
}

void MaterialPropertyTable::SetVector(std::string_view name, const Vector4& value) {
  FindOrAdd(m_vectors, name).value = value;
}

Vector4 MaterialPropertyTable::GetVector(std::string_view name) const {
  const Vector4* value = FindVector(name);
  // All four components are 0 for a missing name, unlike a fresh entry, whose w starts at 1.
  return value ? *value : Vector4(0.0f);
}

const Vector4* MaterialPropertyTable::FindVector(std::string_view name) const {
  const MaterialVector* entry = FindEntry(m_vectors, name);
  return entry ? &entry->value : nullptr;
}

MaterialTexture& MaterialPropertyTable::TextureSlot(std::string_view name) {
  return FindOrAdd(m_textures, name);
}

void MaterialPropertyTable::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  // Only the texture is replaced; an existing slot keeps its offset and scale.
  TextureSlot(name).texture = AssetRef<Texture>(std::move(texture), std::string());
}

void MaterialPropertyTable::SetTexture(std::string_view name, AssetRef<Texture> texture) {
  TextureSlot(name).texture = std::move(texture);
}

Texture* MaterialPropertyTable::GetTexture(std::string_view name) const {
  const MaterialTexture* slot = FindTexture(name);
  return slot ? slot->texture.Get() : nullptr;
}

std::shared_ptr<Texture> MaterialPropertyTable::GetSharedTexture(std::string_view name) const {
  const MaterialTexture* slot = FindTexture(name);
  return slot ? slot->texture.Shared() : nullptr;
}

// Adds the slot if needed, so HasTexture can be true while GetTexture still gives null.
void MaterialPropertyTable::SetTextureOffset(std::string_view name, const Vector2& offset) {
  TextureSlot(name).offset = offset;
}

Vector2 MaterialPropertyTable::GetTextureOffset(std::string_view name) const {
  const MaterialTexture* slot = FindTexture(name);
  return slot ? slot->offset : Vector2(0.0f);
}

void MaterialPropertyTable::SetTextureScale(std::string_view name, const Vector2& scale) {
  TextureSlot(name).scale = scale;
}

Vector2 MaterialPropertyTable::GetTextureScale(std::string_view name) const {
  const MaterialTexture* slot = FindTexture(name);
  // A missing slot reads as scale 1, the value a new slot starts with.
  return slot ? slot->scale : Vector2(1.0f);
}

const MaterialTexture* MaterialPropertyTable::FindTexture(std::string_view name) const {
  return FindEntry(m_textures, name);
}

bool MaterialPropertyTable::HasProperty(std::string_view name) const {
  // A texture slot counts even when it holds no texture.
  return HasFloat(name) || HasVector(name) || HasTexture(name);
}

void MaterialPropertyTable::Clear() {
  m_floats.clear();
  m_vectors.clear();
  m_textures.clear();
}

}  // namespace engine
