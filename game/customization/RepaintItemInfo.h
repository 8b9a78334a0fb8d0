#pragma once

#include <memory>
#include <string>

#include "game/customization/ItemInfo.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace Kovrail::Customization {

// An item that creates nothing: it gives a new main texture (HeadWagonObject and
// InterimWagonObject hold textures) to every material slot whose material's name contains
// ReplacementMaterial's name, so the renderers' own copies ("Body (Instance)") match too.
class RepaintItemInfo : public ItemInfo {
  KOVRAIL_TYPE(RepaintItemInfo)

  engine::AssetRef<engine::Material> ReplacementMaterial;

  engine::GameObject* SpawnItem(engine::GameObject& parent, bool isHead) override;

  // Repaints the active renderers of `parent` and its descendants; only renderers with a
  // matching slot get their own material copies, and only matching slots change.
  static void Repaint(engine::GameObject& parent, const std::shared_ptr<engine::Texture>& texture,
                      const engine::Material* replacementMaterial);
};

}  // namespace Kovrail::Customization
