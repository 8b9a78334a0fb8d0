#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/PoolSystem.h"

namespace Kovrail {

class Passenger;

// The passengers of a line: every passenger object is made once when the scene starts,
// spread over one pool per passenger model, and platforms borrow them. Also counts, for the
// whole drive, how many passengers appeared on the platforms the player's train arrived at
// (the reward's passenger share is measured against it).
class PassengersSystem : public engine::Behaviour {
  KOVRAIL_TYPE(PassengersSystem)

  static inline std::int32_t SpawnedPassengersCount = 0;

  // Models animated by the engine's state machine, and the same crowd for GPU instancing.
  std::vector<engine::AssetRef<engine::Prefab>> DefaultPassengers;
  std::vector<engine::AssetRef<engine::Prefab>> InstancingPassengers;
  std::int32_t PoolSize = 1000;
  std::vector<std::unique_ptr<PoolSystem>> passengersPool;

  PassengersSystem();
  ~PassengersSystem() override;

  // The model set in use: the instanced one while the renderer draws instanced animation.
  const std::vector<engine::AssetRef<engine::Prefab>>& Passengers() const;

  // A passenger from a pool picked at random, placed at the pose; null without pools.
  Passenger* GetPassenger(const glm::vec3& position, const glm::quat& rotation);

  void Awake() override;

 private:
  // The models copied into the pools, kept inactive so that they never take part in play.
  engine::Ref<engine::GameObject> _templates;
};

}  // namespace Kovrail
