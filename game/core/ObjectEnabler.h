#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {
class World;
}

namespace Kovrail::Assets::Scripts::World {

// A piece of tunnel scenery that the start of a drive shows or hides by its id.
class ObjectEnabler : public engine::Behaviour {
  KOVRAIL_TYPE(ObjectEnabler)

  std::uint8_t ObjectId() const { return m_ObjectId; }
  void EnableObject();
  void DisableObject();

  void Awake() override;
  void OnDestroy() override;
  // The pieces of `world` whose objects are active now, as FindObjectsOfType would list them
  // but without walking every object of the scene (spawn points ask on every frame). The
  // list is the world's own, filled anew by each call: it stays as it was while its pieces
  // are switched on and off.
  static const std::vector<ObjectEnabler*>& ActiveIn(engine::World& world);

 private:
  std::uint8_t m_ObjectId = 0;
};

}  // namespace Kovrail::Assets::Scripts::World
