/*
 * Builds the passenger pools once in Awake and lends figures from them. Each model that loads
 * becomes a sample under an inactive holder and gets a pool of its own; GetPassenger draws one of
 * the pools, places the object and returns its Passenger. The model set is read when Awake runs,
 * so a later change of instancing leaves the pools as they are.
 */
#include "game/world/PassengersSystem.h"

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/world/Passenger.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PassengersSystem, "Kovrail.PassengersSystem", void)

namespace Kovrail {

void PassengersSystem::Reflect(engine::TypeBuilder<PassengersSystem>& type) {
  type.Field("DefaultPassengers", &PassengersSystem::DefaultPassengers)
      .Field("InstancingPassengers", &PassengersSystem::InstancingPassengers)
      .Field("PoolSize", &PassengersSystem::PoolSize);
}

PassengersSystem::PassengersSystem() = default;
PassengersSystem::~PassengersSystem() = default;

const std::vector<engine::AssetRef<engine::Prefab>>& PassengersSystem::Passengers() const {
  return engine::GpuAnimationPlayer::IsInstancingInUse() ? InstancingPassengers : DefaultPassengers;
}

void PassengersSystem::Awake() {
  // The counter is static and would otherwise carry over from an earlier scene.
  SpawnedPassengersCount = 0;
  const auto& models = Passengers();
  if (models.empty()) return;

  engine::World& world = GetGameObject().GetWorld();
  engine::GameObject* holder = world.CreateGameObject("PassengerTemplates");
  holder->GetTransform().SetParent(&GetTransform(), false);
  holder->SetActive(false);
  _templates = holder;

  // Integer division: 1000 over 3 models gives 333 each. The share of a model that fails to load
  // is not passed on to the others.
  const int perModel = PoolSize / static_cast<int>(models.size());
  passengersPool.clear();
  for (const auto& model : models) {
    engine::GameObject* sample = model ? model->Instantiate(world, holder) : nullptr;
    if (!sample) {
      engine::Log::Error("Passenger model '" + model.Path() + "' can't be loaded; skipping it");
      continue;
    }
    passengersPool.push_back(std::make_unique<PoolSystem>(perModel, sample));
  }
}

Passenger* PassengersSystem::GetPassenger(const glm::vec3& position, const glm::quat& rotation) {
  if (passengersPool.empty()) return nullptr;
  const int pick = engine::Random::Range(0, static_cast<int>(passengersPool.size()));
  engine::GameObject* object = passengersPool[static_cast<std::size_t>(pick)]->GetObject();
  // The caller has to expect null here as well, not only when there are no pools.
  if (!object) return nullptr;
  object->GetTransform().SetPositionAndRotation(position, rotation);
  return object->GetComponent<Passenger>();
}

}  // namespace Kovrail
