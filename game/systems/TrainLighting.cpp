#include "game/systems/TrainLighting.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"
#include "engine/physics/Collider.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainLighting, "Kovrail.TrainLighting", void)

namespace Kovrail {

TrainLighting::MatProp::MatProp(engine::Renderer& owner, std::uint8_t index)
    : renderer(&owner), materialIndex(index) {
  owner.GetPropertyBlock(propertyBlock, index);
}

void TrainLighting::Reflect(engine::TypeBuilder<TrainLighting>& type) {
  type.Field("_excludeMaterials", &TrainLighting::_excludeMaterials);
}

bool TrainLighting::IsExcluded(const engine::Material& material) const {
  const std::string name = material.GetName();
  for (const auto& excluded : _excludeMaterials) {
    const engine::Material* other = excluded.Get();
    if (other && name.find(other->GetName()) != std::string::npos) return true;
  }
  return false;
}

void TrainLighting::Awake() {
  // The wagon's boxes are there for the light zones, which rest while nothing is drawn; then
  // the boxes leave the physics too. One the wagon was made with switched off stays off.
  for (engine::Collider* collider : GetGameObject().GetComponents<engine::Collider>())
    if (collider->IsEnabled()) collider->SetOnlyWhileWatched(true);
}

void TrainLighting::AddObjectToLighting(engine::GameObject& object) {
  if (!_lightingMatProps) _lightingMatProps.emplace();
  for (engine::Renderer* renderer : object.GetComponentsInChildren<engine::Renderer>(true)) {
    // Slots are numbered in 8 bits.
    const std::size_t slots = std::min<std::size_t>(renderer->GetMaterialCount(), 256);
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const engine::Material* material = renderer->GetMaterialInSlot(slot);
      if (!material || !material->GetMainTexture() || IsExcluded(*material)) continue;
      _lightingMatProps->emplace_back(*renderer, static_cast<std::uint8_t>(slot));
    }
  }
  UpdateLights(_currentLightIntensity);
}

void TrainLighting::UpdateLights(float newValue) {
  if (!_lightingMatProps) AddObjectToLighting(GetGameObject());
  // Nothing but this component writes these slots' overrides, and a zone hands the same value
  // on every physics step while a wagon stands in it: copying the blocks again would change
  // nothing. Slots added since still need it.
  if (m_litSlots == _lightingMatProps->size() && engine::SameBits(newValue, _currentLightIntensity))
    return;
  for (MatProp& prop : *_lightingMatProps) {
    engine::Renderer* renderer = prop.renderer.Get();
    if (!renderer) continue;
    prop.propertyBlock.SetFloat(kPower, newValue);
    renderer->SetPropertyBlock(prop.propertyBlock, prop.materialIndex);
  }
  _currentLightIntensity = newValue;
  m_litSlots = _lightingMatProps->size();
}

}  // namespace Kovrail
