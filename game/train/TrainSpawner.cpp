#include "game/train/TrainSpawner.h"

#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDestinationSign.h"
#include "game/core/IDrive.h"
#include "game/route/ALSPoint.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainSpawner, "Kovrail.TrainSpawner", engine::Asset)

namespace Kovrail {

namespace {

// Segments walked back from the spawn point to place a wagon.
constexpr std::int32_t kPlacementIterations = 100;

Route* DriveRoute() {
  const IDrive* drive = engine::World::Current().GetService<ActiveDrive>().Get();
  return drive ? drive->DriveRoute() : nullptr;
}

// What has been built so far; destroyed again when the train cannot be completed.
struct Built {
  // These pointers do not own anything. After a successful build the list simply goes away and the
  // objects stay in the world.
  std::vector<engine::GameObject*> objects;
  void Discard(engine::World& world) {
    for (engine::GameObject* object : objects) world.Destroy(object);
    objects.clear();
  }
};

}  // namespace

void TrainSpawner::Reflect(engine::TypeBuilder<TrainSpawner>& type) {
  type.Field("Train", &TrainSpawner::Train)
      .Field("m_WagonDistance", &TrainSpawner::m_WagonDistance)
      .Field("WagonsCount", &TrainSpawner::WagonsCount)
      .Field("TrainPrefab", &TrainSpawner::TrainPrefab)
      .Field("HeadPrefab", &TrainSpawner::HeadPrefab)
      .Field("InterimPrefab", &TrainSpawner::InterimPrefab)
      .Field("MaxSpeed", &TrainSpawner::MaxSpeed)
      .Field("EnginesPower", &TrainSpawner::EnginesPower)
      .Field("PassengersCapacity", &TrainSpawner::PassengersCapacity)
      .Field("Weight", &TrainSpawner::Weight);
}

BaseTrain* TrainSpawner::CreateTrain(SpawnPoint* spawnPoint) const {
  if (!spawnPoint) return nullptr;
  return CreateAtPoint(spawnPoint, spawnPoint->Direction);
}

BaseTrain* TrainSpawner::CreateTrain(RoutePoint* point) const {
  Route* route = DriveRoute();
  if (!point || !route) return nullptr;
  // A plain route point carries no facing of its own, so the direction flag is borrowed from a
  // spawn point. If none is found, no train is made.
  SpawnPoint* nearest = route->GetPoint<SpawnPoint>(*point, 65535);
  if (!nearest) return nullptr;
  // The train stands at the given point, facing the way of the nearest spawn point.
  return CreateAtPoint(point, nearest->Direction);
}

BaseTrain* TrainSpawner::CreateAtPoint(RoutePoint* atPoint, bool forwardDirection) const {
  const std::uint8_t n = WagonsCount;
  const float d = m_WagonDistance;
  if (!HeadPrefab || n == 0) {
    engine::Log::Error("Nothing To Spawn!");
    return nullptr;
  }
  Route* route = DriveRoute();
  if (!route || !atPoint) {
    engine::Log::Error("Can't spawn a train without a route point to spawn at (" + GetPath() + ")");
    return nullptr;
  }
  const std::uint16_t behindId = forwardDirection ? atPoint->PrevPoint : atPoint->NextPoint;
  RoutePoint* behind = route->GetPointById(behindId, false, false);
  if (!behind) {
    engine::Log::Error(
        engine::Format("Can't spawn a train at point {0}: no neighbour behind it", atPoint->Id));
    return nullptr;
  }
  const glm::vec3 direction =
      engine::MathUtils::NormalizeSafe(atPoint->GetPosition() - behind->GetPosition());

  engine::World& world = engine::World::Current();
  Built built;
  engine::GameObject* root =
      TrainPrefab ? TrainPrefab->Instantiate(world, glm::vec3(0.0f), engine::MathUtils::Identity())
                  : nullptr;
  if (root) built.objects.push_back(root);
  BaseTrain* train = root ? root->GetComponent<BaseTrain>() : nullptr;
  if (!train) {
    engine::Log::Error("Train prefab of " + GetPath() + " has no train component");
    built.Discard(world);
    return nullptr;
  }
  train->RouteNumber = engine::Random::Range(0, 99);

  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const glm::quat facing = engine::MathUtils::LookRotation(direction, up);
  const glm::quat turned = engine::MathUtils::AngleAxis(180.0f, up) * facing;
  auto place = [&](const engine::AssetRef<engine::Prefab>& prefab, float distance,
                   const glm::quat& rotation) -> Wagon* {
    const glm::vec3 position =
        route->GetPositionAtDistance(*atPoint, direction, distance, false, kPlacementIterations);
    engine::GameObject* object = prefab ? prefab->Instantiate(world, position, rotation) : nullptr;
    if (!object) return nullptr;
    built.objects.push_back(object);
    return object->GetComponent<Wagon>();
  };

  // Index 0 is the rear head and n - 1 the front head; the intermediate wagons stand d * index
  // behind the front one's place, so index 1 follows the front head. Whatever walks the wagons
  // by index (the passengers' search for a free wagon, their shares when alighting) relies on
  // this order.
  std::vector<Wagon*> wagons(n, nullptr);
  auto* front = dynamic_cast<HeadWagon*>(place(HeadPrefab, d * 0.5f, facing));
  wagons[n - 1] = front;
  if (front) front->EnableCabine();
  if (front && n > 1) {
    auto* rear = dynamic_cast<HeadWagon*>(place(HeadPrefab, d * 0.5f + d * (n - 1), turned));
    wagons[0] = rear;
    if (rear) {
      rear->ReverseWagon();
      rear->DisableCabine();
    }
  }
  for (int index = n - 2; index >= 1 && wagons[0]; --index) {
    Wagon* wagon = place(InterimPrefab, d * 0.5f + d * static_cast<float>(index), turned);
    if (!wagon) break;
    wagon->ReverseWagon();
    wagons[static_cast<std::size_t>(index)] = wagon;
  }
  for (Wagon* wagon : wagons) {
    if (wagon) continue;
    engine::Log::Error("Wagon prefabs of " + GetPath() + " must carry a head or interim wagon");
    built.Discard(world);
    return nullptr;
  }

  for (Wagon* wagon : wagons) wagon->Initialize(train, atPoint);
  train->Initialize(wagons, Train);

  for (Wagon* wagon : wagons) wagon->SetTrainData();
  if (const IDrive* drive = world.GetService<ActiveDrive>().Get(); drive && drive->HasMapData()) {
    bool firstHead = true;
    for (Wagon* wagon : wagons) {
      auto* head = dynamic_cast<HeadWagon*>(wagon);
      if (!head) continue;
      const std::uint16_t destination =
          firstHead ? drive->LastStationId() : drive->StartStationId();
      firstHead = false;
      for (IDestinationSign* sign : head->GetGameObject().GetComponents<IDestinationSign>())
        sign->SetDestination(destination);
    }
  }

  // The train starts with the speed code in force where it stands, found along the track it
  // stands on: a computer train placed on a turnaround loop would otherwise find none, stand
  // at the speed of no code (0) for good and hold up every train behind it.
  if (auto* code = route->GetPointAlongCourse<ALSPoint>(atPoint->Id, direction, false, 65535))
    code->Action(train);
  return train;
}

}  // namespace Kovrail
