#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace engine {
class Collider;
}
#include "game/core/ITrainLighting.h"

namespace Kovrail {

// The brightness of a wagon's lit materials, handed to every lit material slot as the
// shader value "_Power". Lighting zones along the track set it as the wagon passes; they see
// the wagon by the collider on this object, which serves nothing else: while nothing is
// drawn that collider is switched off, so the physics need not follow it every step.
class TrainLighting : public engine::Behaviour, public ITrainLighting {
  KOVRAIL_TYPE(TrainLighting)

  static constexpr const char* kPower = "_Power";

  // One lit material slot of a renderer, with the overrides it is drawn with.
  struct MatProp {
    MatProp(engine::Renderer& renderer, std::uint8_t materialIndex);
    engine::Ref<engine::Renderer> renderer;
    std::uint8_t materialIndex = 0;
    engine::MaterialPropertyBlock propertyBlock;
  };

  // Never lit by zones; a material matches when its name contains one of these names.
  std::vector<engine::AssetRef<engine::Material>> _excludeMaterials;
  float _currentLightIntensity = 0.0f;
  // None until first use.
  std::optional<std::vector<MatProp>> _lightingMatProps;

  void Awake() override;
  void AddObjectToLighting(engine::GameObject& object) override;
  void UpdateLights(float newValue);

 private:
  bool IsExcluded(const engine::Material& material) const;

  // How many of the slots have been handed _currentLightIntensity (they come first).
  std::size_t m_litSlots = 0;
};

}  // namespace Kovrail
