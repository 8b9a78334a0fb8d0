#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Something drawn in the world: material slots, per-renderer value overrides, world bounds
// and whether some camera saw it on the last frame. Visibility is decided once per frame by
// the render backend; components on the same object implementing IVisibilityReceiver hear
// of each change. A renderer that is disabled, on an inactive object or without geometry is
// invisible. Derived classes that override Awake or OnDestroy must call the base.
class Renderer : public Behaviour {
  KOVRAIL_TYPE(Renderer)
  ~Renderer() override;

  // Shared materials: changing one changes every renderer that uses it. Slots may be empty.
  std::size_t GetMaterialCount() const { return m_materials.size(); }
  std::vector<std::shared_ptr<Material>> GetSharedMaterials() const;
  void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
  // Slot 0; null without one.
  std::shared_ptr<Material> GetSharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own copies, made on first access (named "<name> (Instance)"); changing
  // them leaves the shared materials alone. GetMaterial copies slot 0 only.
  std::shared_ptr<Material> GetMaterial();
  std::vector<std::shared_ptr<Material>> GetMaterials();
  // The material drawn in a slot (shared or own copy); null when empty or out of range.
  Material* GetMaterialInSlot(std::size_t index) const;

  // Overrides for the whole renderer, and for one material slot (the slot's values win).
  // The renderer keeps copies; an empty block removes the override.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void SetPropertyBlock(const MaterialPropertyBlock& block, std::size_t materialIndex);
  // Copies the override into `out` (cleared when there is none).
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  void GetPropertyBlock(MaterialPropertyBlock& out, std::size_t materialIndex) const;
  bool HasPropertyBlock() const { return !m_block.IsEmpty(); }
  bool HasPropertyBlock(std::size_t materialIndex) const;
  // The overrides themselves, without a copy (drawing reads them for every surface).
  const MaterialPropertyBlock& PropertyBlock() const { return m_block; }
  // Null when the slot has no override.
  const MaterialPropertyBlock* FindPropertyBlock(std::size_t materialIndex) const {
    return HasPropertyBlock(materialIndex) ? &m_slotBlocks[materialIndex] : nullptr;
  }

  // The value a shader reads in a slot: slot override, renderer override, material, then
  // the global shader value (0, transparent black or null when none is set).
  float ResolveFloat(std::size_t materialIndex, std::string_view name) const;
  Vector4 ResolveVector(std::size_t materialIndex, std::string_view name) const;
  Texture* ResolveTexture(std::size_t materialIndex, std::string_view name) const;

  // World-space box around the drawn geometry; none without geometry.
  std::optional<RenderBounds> GetBounds() const;
  // Some enabled camera saw it on the last rendered frame.
  bool IsVisible() const { return m_visible; }

  bool GetCastShadows() const { return m_castShadows; }
  void SetCastShadows(bool cast) { m_castShadows = cast; }
  bool GetReceiveShadows() const { return m_receiveShadows; }
  void SetReceiveShadows(bool receive) { m_receiveShadows = receive; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  Renderer() = default;
  // Box around the geometry in the object's own space; none without geometry.
  virtual std::optional<RenderBounds> GetLocalBounds() const = 0;

 private:
  friend class RenderSystem;

  void MakeOwnCopy(std::size_t index);

  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

  std::vector<AssetRef<Material>> m_materials;
  std::vector<bool> m_ownCopies;  // per slot: the material there is this renderer's copy
  MaterialPropertyBlock m_block;
  std::vector<MaterialPropertyBlock> m_slotBlocks;
  bool m_castShadows = true;
  bool m_receiveShadows = true;
  bool m_visible = false;
  std::size_t m_systemSlot = kNoSlot;  // index in the render system's list
  // The last world bounds, kept while neither the local box nor the transform changes (the
  // backend asks every renderer every frame, and most of the world stands still).
  mutable std::uint64_t m_boundsVersion = 0;
  mutable RenderBounds m_boundsLocal{};
  mutable RenderBounds m_boundsWorld{};
};

}  // namespace engine
