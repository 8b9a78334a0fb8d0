/*
 * Moves the world back under the train instead of letting its coordinates grow. Scene and route
 * must shift by the same offset within one call, or the train would no longer stand on its track.
 */
#include "game/drive/FloatingPointOrigin.h"

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::FloatingPointOrigin, "Kovrail.FloatingPointOrigin", void)

namespace Kovrail {

void FloatingPointOrigin::Reflect(engine::TypeBuilder<FloatingPointOrigin>& type) {
  type.Field("threshold", &FloatingPointOrigin::threshold);
}

void FloatingPointOrigin::Awake() { _train = GetGameObject().GetComponent<BaseTrain>(); }

void FloatingPointOrigin::LateUpdate() {
  BaseTrain* train = _train.Get();
  if (!train || train->Wagons.empty()) return;
  const glm::vec3 first = train->Wagons.front()->GetTransform().GetPosition();
  const glm::vec3 last = train->Wagons.back()->GetTransform().GetPosition();
  // Height is left alone: only the horizontal distance grows without bound.
  const glm::vec3 offset((first.x + last.x) * 0.5f, 0.0f, (first.z + last.z) * 0.5f);
  // Wagons at x 60 and 160, both at z 0, give an offset of 110, past the default threshold; after
  // the move they stand at -50 and 50.
  if (glm::length(offset) <= threshold) return;

  engine::World& world = GetGameObject().GetWorld();
  // Only roots are moved, as children follow their parents; moving both would shift a child twice.
  world.GetActiveScene().ForEachRootGameObject([&offset](engine::GameObject& root) {
    engine::Transform& transform = root.GetTransform();
    transform.SetPosition(transform.GetPosition() - offset);
  });
  if (GameManager::Instance && GameManager::Instance->route)
    GameManager::Instance->route->Move(offset);
}

}  // namespace Kovrail
