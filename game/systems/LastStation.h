#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/IDestinationLight.h"
#include "game/core/IDestinationSign.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace Kovrail {
class HeadWagon;
}

namespace Kovrail::Systems_717 {

// The destination sign on the front of an 81-717: a picture of the terminal station, lit
// while its cab is the driving end. The picture goes to the material's "_MainTex" and the
// light to its "_LightFactor".
class LastStation : public engine::Behaviour, public IDestinationSign, public IDestinationLight {
  KOVRAIL_TYPE(LastStation)

  engine::Ref<engine::Renderer> DestinationObject;

  // Gives the sign its own material, so lighting it leaves other signs alone.
  void Awake() override;
  void Start() override;
  void SetDestination(std::uint16_t index) override;
  void SetLight(bool isEnabled) override;

 private:
  HeadWagon* FindHead();

  std::shared_ptr<engine::Material> m_material;
  engine::Ref<HeadWagon> m_head;
  engine::Subscription m_cabSubscription;
};

}  // namespace Kovrail::Systems_717
