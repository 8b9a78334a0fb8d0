/*
 * Carries out the driver's requests on the active head wagon and decides whether the driver may
 * step out. Light switches go to the head wagon, and the train keeps its own copy of each state.
 * CanExit and PlaceSpawnAtPlatformDoor share one door search, so permission and exit position
 * follow the same rule. After a reversal the same calls reach the other cab, because
 * FindActiveHead has replaced the active head.
 */
#include "game/train/PlayerTrain.h"

#include <array>
#include <optional>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "game/core/IAnnouncer.h"
#include "game/core/ITrainHorn.h"
#include "game/train/HeadWagon.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PlayerTrain, "Kovrail.PlayerTrain", Kovrail::BaseTrain)

namespace Kovrail {

namespace {

constexpr float kHornFadeSeconds = 0.3f;
// How far from the cab door a platform counts as next to it, metres.
constexpr float kExitPlatformRadius = 0.38f;

}  // namespace

void PlayerTrain::Reflect(engine::TypeBuilder<PlayerTrain>&) {}

void PlayerTrain::Initialize(const std::vector<Wagon*>& trainWagons, Kovrail::TrainType type) {
  // The base initialises the on-board systems before the references below are filled, so a
  // system's Init cannot rely on them.
  BaseTrain::Initialize(trainWagons, type);
  engine::GameObject& root = GetGameObject();
  TrainController = root.GetComponent<Systems::ITrainController>();
  TrainPneumatic = root.GetComponent<ITrainPneumatic>();
  TrainARS = root.GetComponent<Systems::ITrainARS>();
}

void PlayerTrain::ChangeDoorsState() { ToggleDoors(); }

void PlayerTrain::EnableCabineLight() {
  if (HeadWagon* head = ActiveHeadWagon.Get()) CabineLightEnabled = head->EnableCabineLight();
}

void PlayerTrain::EnablePultLight() {
  HeadWagon* head = ActiveHeadWagon.Get();
  if (!head) return;
  head->ChangePultLightState(!PultLightEnabled);
  PultLightEnabled = !PultLightEnabled;
}

void PlayerTrain::EnableHeadLight() {
  // The head wagon's answer is stored rather than the request: without a head-light model, asking
  // for true returns false and the switch stays off.
  if (HeadWagon* head = ActiveHeadWagon.Get())
    HeadLightEnabled = head->ChangeHeadLightsState(!HeadLightEnabled);
}

void PlayerTrain::PlayAnnouncer() {
  HeadWagon* head = ActiveHeadWagon.Get();
  if (auto* announcer = head ? head->GetGameObject().GetComponent<IAnnouncer>() : nullptr)
    announcer->PlayAnnouncer();
}

void PlayerTrain::SetHorn(bool value) {
  ITrainHorn* horn = ActiveHorn.Get();
  if (!horn) return;
  auto* owner = dynamic_cast<engine::Object*>(horn);
  // The horn's address serves as the tween id, which lets a later press find the fade-out that an
  // earlier release started.
  const engine::TweenId id(static_cast<const void*>(horn));
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  auto getter = [horn] { return horn->HornVolume(); };
  auto setter = [horn](float volume) { horn->SetHornVolume(volume); };
  if (value) {
    // When the horn is pressed again within 0.3 s of release, the old fade-out would otherwise
    // keep lowering the volume and then stop the horn.
    tweens.Kill(id);
    horn->PlayHorn();
    auto fade = tweens.To<float>(getter, setter, 1.0f, kHornFadeSeconds).SetId(id);
    // The fade's callbacks hold a bare horn pointer, so the tween is tied to the life of the
    // object that owns it.
    if (owner) fade.SetLink(owner->AliveToken());
  } else {
    // StopHorn waits for the fade to complete; calling it right away would cut the sound off
    // instead of letting it die down.
    auto fade =
        tweens.To<float>(getter, setter, 0.0f, kHornFadeSeconds).SetId(id).OnComplete([horn] {
          horn->StopHorn();
        });
    if (owner) fade.SetLink(owner->AliveToken());
  }
}

HeadWagon* PlayerTrain::GetHead() { return ActiveHeadWagon.Get(); }

bool PlayerTrain::CanExit() {
  Systems::ITrainController* controller = TrainController.Get();
  // Stricter than IsStopped: at 0.05 km/h the train counts as stopped, yet the driver may not
  // leave. Only a positive controller position blocks the exit, and a train without a controller
  // is judged by speed alone.
  if (Speed >= 0.01f || (controller && controller->Position() > 0)) return false;
  return PlatformDoor().has_value();
}

void PlayerTrain::PlaceSpawnAtPlatformDoor() {
  HeadWagon* head = ActiveHeadWagon.Get();
  engine::Transform* spawn = head ? head->GetPlayerSpawn() : nullptr;
  if (const std::optional<glm::vec3> door = PlatformDoor(); spawn && door)
    spawn->SetLocalPosition(*door);
}

std::optional<glm::vec3> PlayerTrain::PlatformDoor() {
  HeadWagon* head = ActiveHeadWagon.Get();
  engine::Transform* spawn = head ? head->GetPlayerSpawn() : nullptr;
  if (!spawn) return std::nullopt;
  if (PlatformNear(spawn->GetPosition())) return spawn->GetLocalPosition();
  // The cab has a door on either side and the spawn point stands at one of them: at a
  // platform on the other side the driver leaves through that door.
  glm::vec3 otherDoor = spawn->GetLocalPosition();
  // Mirrors the door across the parent's x = 0 plane: a spawn point at local x = 1.4 gives -1.4,
  // with height and length unchanged.
  otherDoor.x = -otherDoor.x;
  const engine::Transform* parent = spawn->GetParent();
  // At x = 0 the mirrored point is the one that has just failed, so it is not tried again. The
  // overlap query needs world coordinates, hence the transform; without a parent, local and world
  // positions are the same.
  if (otherDoor.x == 0.0f || !PlatformNear(parent ? parent->TransformPoint(otherDoor) : otherDoor))
    return std::nullopt;
  return otherDoor;
}

bool PlayerTrain::PlatformNear(const glm::vec3& point) {
  std::array<engine::Collider*, 64> found{};
  // Takes in all layers and triggers, so a platform collider is recognised by its tag alone,
  // whether solid or a trigger.
  const int count = GetGameObject().GetWorld().GetService<engine::PhysicsWorld>().OverlapSphere(
      point, kExitPlatformRadius, engine::LayerMask::All(), engine::QueryTriggers::Include,
      found.data(), static_cast<int>(found.size()));
  for (int i = 0; i < count; ++i)
    if (found[i]->CompareTag("Platform")) return true;
  return false;
}

void PlayerTrain::DropPassengers(int passengersCount) {
  const auto wagonsCount = static_cast<int>(Wagons.size());
  for (Wagon* wagon : Wagons) {
    // The load is re-read for every wagon: earlier wagons have just let theirs out.
    const int share =
        passengersCount < PassengersCount() ? passengersCount / wagonsCount : wagon->TakenPlaces;
    wagon->DropPassengers(share);
  }
}

void PlayerTrain::ReverseTrain() {
  ReverserPosition = ReverserPosition == Kovrail::ReverserPosition::Backward
                         ? Kovrail::ReverserPosition::Forward
                         : Kovrail::ReverserPosition::Backward;
  // All wagons turn before the heads are looked up: FindActiveHead reads the cab flags that
  // ReverseWagon flips, and run earlier it would keep the old front, sound system and horn.
  for (Wagon* wagon : Wagons) wagon->ReverseWagon();
  FindActiveHead();
}

}  // namespace Kovrail
