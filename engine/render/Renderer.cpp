/*
 * Manages a drawn component's material slots, value overrides and cached world box. Awake and
 * OnDestroy enter it in the world's RenderSystem and take it out again. Materials, own-copy flags
 * and slot blocks are separate vectors sharing the slot index, and the last two can be shorter
 * than the first, so reads check the index. The Resolve methods combine overrides, material and
 * global values at the time of the call and store nothing.
 */
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

KOVRAIL_REGISTER_TYPE(engine::Renderer, "Engine.Renderer", void)

namespace engine {

void Renderer::Reflect(TypeBuilder<Renderer>& type) {
  type.Field("Materials", &Renderer::m_materials)
      .Field("CastShadows", &Renderer::m_castShadows)
      .Field("ReceiveShadows", &Renderer::m_receiveShadows);
}

Renderer::~Renderer() = default;

void Renderer::Awake() { GetGameObject().GetWorld().GetService<RenderSystem>().AddRenderer(*this); }

void Renderer::OnDestroy() {
  // Looks the system up and accepts null, in which case there is no list to leave.
  if (auto* system = GetGameObject().GetWorld().FindService<RenderSystem>())
    system->RemoveRenderer(*this);
}

std::vector<std::shared_ptr<Material>> Renderer::GetSharedMaterials() const {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(m_materials.size());
  for (const auto& slot : m_materials) out.push_back(slot.Shared());
  return out;
}

// Compares old and new materials slot by slot, so ownership survives only in place: an own copy
// moved from slot 0 to slot 1 counts as shared there, and the next GetMaterials copies it again.
void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
  std::vector<AssetRef<Material>> slots;
  std::vector<bool> own(materials.size(), false);
  slots.reserve(materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // Putting this renderer's own copy back keeps it its own.
    bool same = i < m_materials.size() && m_materials[i].Get() == materials[i].get();
    if (same) {
      own[i] = i < m_ownCopies.size() && m_ownCopies[i];
      slots.push_back(m_materials[i]);
    } else {
      slots.emplace_back(materials[i], std::string());
    }
  }
  // Replaced only after the loop, which still reads the old slots and flags.
  m_materials = std::move(slots);
  m_ownCopies = std::move(own);
}

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
  return m_materials.empty() ? nullptr : m_materials.front().Shared();
}

// Sends the whole list through SetSharedMaterials, so the other slots compare equal and keep their
// own copies. Without any slot, slot 0 is created.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  std::vector<std::shared_ptr<Material>> materials = GetSharedMaterials();
  if (materials.empty())
    materials.push_back(std::move(material));
  else
    materials.front() = std::move(material);
  SetSharedMaterials(materials);
}

// The index must be below the material count; both callers see to that.
void Renderer::MakeOwnCopy(std::size_t index) {
  m_ownCopies.resize(m_materials.size(), false);
  // An empty slot stays empty, and a slot that already has its copy keeps it, so repeated
  // GetMaterial calls return the same object and earlier changes to it remain.
  if (!m_materials[index] || m_ownCopies[index]) return;
  auto copy = std::make_shared<Material>(*m_materials[index]);
  copy->SetName(copy->GetName() + " (Instance)");
  copy->SetPath(std::string());  // a copy was never loaded from the file
  m_materials[index] = AssetRef<Material>(std::move(copy), std::string());
  m_ownCopies[index] = true;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
  if (m_materials.empty()) return nullptr;
  MakeOwnCopy(0);
  return m_materials.front().Shared();
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
  for (std::size_t i = 0; i < m_materials.size(); ++i) MakeOwnCopy(i);
  return GetSharedMaterials();
}

Material* Renderer::GetMaterialInSlot(std::size_t index) const {
  return index < m_materials.size() ? m_materials[index].Get() : nullptr;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, std::size_t materialIndex) {
  if (m_slotBlocks.size() <= materialIndex) {
    // A missing entry already means no override, so an empty block needs no storage. A filled
    // block for slot 2 of an empty list grows it to three, with slots 0 and 1 left empty.
    if (block.IsEmpty()) return;
    m_slotBlocks.resize(materialIndex + 1);
  }
  m_slotBlocks[materialIndex] = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, std::size_t materialIndex) const {
  if (materialIndex < m_slotBlocks.size())
    out = m_slotBlocks[materialIndex];
  else
    out.Clear();
}

bool Renderer::HasPropertyBlock(std::size_t materialIndex) const {
  return materialIndex < m_slotBlocks.size() && !m_slotBlocks[materialIndex].IsEmpty();
}

namespace {

// Walks the override chain of a slot and returns the first value found.
template <class Find>
auto ResolveIn(const MaterialPropertyBlock* slotBlock, const MaterialPropertyBlock& block,
               const Material* material, Find find) -> decltype(find(block)) {
  // `find` returns a pointer, and only null moves the search on. A float set to 0 therefore still
  // wins: with 0 in the renderer's block and 0.5 in the material, the result is 0.
  if (slotBlock)
    if (auto found = find(*slotBlock)) return found;
  if (auto found = find(block)) return found;
  if (material)
    if (auto found = find(*material)) return found;
  // The last stop, so its result is returned even when null; the float and vector callers turn
  // that into zeros.
  return find(Shader::Globals());
}

}  // namespace

float Renderer::ResolveFloat(std::size_t materialIndex, std::string_view name) const {
  const MaterialPropertyBlock* slot =
      materialIndex < m_slotBlocks.size() ? &m_slotBlocks[materialIndex] : nullptr;
  const float* value =
      ResolveIn(slot, m_block, GetMaterialInSlot(materialIndex),
                [name](const MaterialPropertyTable& table) { return table.FindFloat(name); });
  return value ? *value : 0.0f;
}

Vector4 Renderer::ResolveVector(std::size_t materialIndex, std::string_view name) const {
  const MaterialPropertyBlock* slot =
      materialIndex < m_slotBlocks.size() ? &m_slotBlocks[materialIndex] : nullptr;
  const Vector4* value =
      ResolveIn(slot, m_block, GetMaterialInSlot(materialIndex),
                [name](const MaterialPropertyTable& table) { return table.FindVector(name); });
  return value ? *value : Vector4(0.0f);
}

Texture* Renderer::ResolveTexture(std::size_t materialIndex, std::string_view name) const {
  const MaterialPropertyBlock* slot =
      materialIndex < m_slotBlocks.size() ? &m_slotBlocks[materialIndex] : nullptr;
  return ResolveIn(slot, m_block, GetMaterialInSlot(materialIndex),
                   [name](const MaterialPropertyTable& table) { return table.GetTexture(name); });
}

std::optional<RenderBounds> Renderer::GetBounds() const {
  std::optional<RenderBounds> local = GetLocalBounds();
  if (!local) return std::nullopt;
  const Transform& transform = GetTransform();
  const std::uint64_t version = transform.GetWorldVersion();
  // Both parts are needed: the geometry can change its local box while the transform stands still,
  // and the other way round.
  if (version == m_boundsVersion && local->center == m_boundsLocal.center &&
      local->extents == m_boundsLocal.extents)
    return m_boundsWorld;
  // Applies scale first, then rotation, then translation. A local centre of (1, 0, 0) with scale
  // 2, no rotation and position (5, 0, 0) lands at (7, 0, 0); scaling after the translation would
  // give (12, 0, 0).
  glm::mat4 world = glm::translate(glm::mat4(1.0f), transform.GetPosition()) *
                    glm::mat4_cast(transform.GetRotation()) *
                    glm::scale(glm::mat4(1.0f), transform.GetLossyScale());
  m_boundsLocal = *local;
  m_boundsWorld = local->Transformed(world);
  // Read after the world values above: reading them is what lets the next change show.
  m_boundsVersion = transform.GetWorldVersion();
  return m_boundsWorld;
}

}  // namespace engine
