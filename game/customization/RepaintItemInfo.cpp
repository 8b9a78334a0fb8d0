/*
 * Changes the main texture of materials under a wagon, choosing them by name and not by identity.
 * Each enabled renderer is first inspected slot by slot and asked for its own materials only after
 * a match. CombinedItemInfo uses the same Repaint routine after placing its objects.
 */
#include "game/customization/RepaintItemInfo.h"

#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Customization::RepaintItemInfo,
                      "Kovrail.Customization.RepaintItemInfo", Kovrail::Customization::ItemInfo)

namespace Kovrail::Customization {

namespace {

bool Matches(const engine::Material* material, const std::string& name) {
  // A case-sensitive substring test: "Body" finds "Body (Instance)", but it would also find
  // "BodyGlass", so material names must be chosen with that in mind.
  return material && material->GetName().find(name) != std::string::npos;
}

}  // namespace

void RepaintItemInfo::Reflect(engine::TypeBuilder<RepaintItemInfo>& type) {
  type.Field("ReplacementMaterial", &RepaintItemInfo::ReplacementMaterial);
}

engine::GameObject* RepaintItemInfo::SpawnItem(engine::GameObject& parent, bool isHead) {
  Repaint(parent, std::dynamic_pointer_cast<engine::Texture>(GetItemObject(isHead).Shared()),
          ReplacementMaterial.Get());
  return nullptr;
}

void RepaintItemInfo::Repaint(engine::GameObject& parent,
                              const std::shared_ptr<engine::Texture>& texture,
                              const engine::Material* replacementMaterial) {
  // Both are needed: the material supplies only the name to search for, the texture is what gets
  // assigned.
  if (!texture || !replacementMaterial) return;
  const std::string name = replacementMaterial->GetName();
  std::vector<engine::Renderer*> renderers;
  parent.GetComponentsInChildren(renderers, false);
  for (engine::Renderer* renderer : renderers) {
    if (!renderer->IsEnabled()) continue;
    bool any = false;
    // This pass only reads the slots and stops at the first hit; calling GetMaterials straight
    // away would give material copies to renderers that need no change.
    for (std::size_t slot = 0; slot < renderer->GetMaterialCount() && !any; ++slot)
      any = Matches(renderer->GetMaterialInSlot(slot), name);
    if (!any) continue;
    // Names are tested again because one renderer can mix materials: with "Glass" and "Body" in
    // its slots, a search for "Body" must leave the glass alone.
    for (const auto& material : renderer->GetMaterials())
      if (Matches(material.get(), name)) material->SetMainTexture(texture);
  }
}

}  // namespace Kovrail::Customization
