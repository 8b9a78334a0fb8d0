/*
 * Runs a train's visit to one platform. Populate starts a routine that notes the train and spawns
 * the crowd over several frames; Update watches the train's doors and motion, lets passengers off
 * and starts boarding once; Destroy ends the visit, adds the penalty for a missed stop and returns
 * the remaining crowd to the pools. All of them share SpawnedPassengers, whose indices are the
 * slots given to passengers, so during boarding entries are emptied in place and not erased.
 */
#include "game/world/Platform.h"

#include <algorithm>
#include <chrono>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/core/PoolObject.h"
#include "game/frontend/Settings.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/PlayerTrain.h"
#include "game/world/Passenger.h"
#include "game/world/PassengersSystem.h"
#include "game/world/StationDoors.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Platform, "Kovrail.Platform", void)

namespace Kovrail {

namespace {

constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);

int BaseCount(float multiplier) {
  // The fraction is dropped: a multiplier of 25 at scale 0.5 gives 12.5, hence 12.
  return engine::TruncateToInt(static_cast<double>(multiplier * Settings::PassengersScale()));
}

void ReturnToPool(Passenger& passenger) {
  // Without this, a passenger lent out again could empty a slot here that is no longer its own.
  passenger.ClearListeners();
  if (auto* member = passenger.GetGameObject().GetComponent<PoolObject>()) member->ReturnObject();
}

}  // namespace

void Platform::Reflect(engine::TypeBuilder<Platform>& type) {
  type.Field("PassengersCountMultiplier", &Platform::PassengersCountMultiplier)
      .Field("Line", &Platform::Line)
      .Field("LastStation", &Platform::LastStation);
}

Platform::Platform() = default;
Platform::~Platform() = default;

void Platform::Awake() {
  SpawnedPassengers = std::make_unique<std::vector<engine::Ref<Passenger>>>();
  // A visit spawns up to a fifth more than the base count (LazyPopulate's spread).
  const auto most = static_cast<std::size_t>(std::max(0, BaseCount(PassengersCountMultiplier)));
  // For a base of 50 the spread adds at most 10, and 50 + 10 + 1 = 61 entries hold the whole crowd
  // without regrowing.
  SpawnedPassengers->reserve(most + most / 5 + 1);
  Zone = &GetTransform();
  _stationDoors = GetComponent<StationDoors>();
}

PassengersSystem* Platform::FindPassengersSystem() const {
  if (const IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get())
    if (PassengersSystem* system = drive->GetPassengersSystem()) return system;
  return GetGameObject().GetWorld().FindObjectOfType<PassengersSystem>();
}

bool Platform::PlatformDoorsOpen() const {
  const StationDoors* doors = _stationDoors.Get();
  // A platform without station doors counts as open.
  return !doors || doors->IsOpened();
}

void Platform::Populate(std::uint8_t line, PlayerTrain* train) {
  // A repeated call ends the earlier routine first, so that two of them never fill the same list.
  if (_population.IsValid()) StopRoutine(_population);
  _population = StartRoutine(LazyPopulate(line, engine::Ref<PlayerTrain>(train)));
  // The doors attach to ArrivedTrain when enabled, which the first step above has set.
  if (StationDoors* doors = _stationDoors.Get()) doors->SetEnabled(true);
}

engine::Routine Platform::LazyPopulate(std::uint8_t line, engine::Ref<PlayerTrain> train) {
  // A train on another track still brings out a crowd, but it is not stored as the arrived train,
  // so it does not start boarding here.
  const bool ours = line == Line;
  if (ours) _arrivedTrain = train;
  const std::int32_t load = train ? train->PassengersCount() : 0;
  MustLeftPassengers = load;
  // At a terminus the whole load stays marked to alight and no crowd is made.
  if (LastStation) co_return;

  const int c = BaseCount(PassengersCountMultiplier);
  const float spread = 0.2f * static_cast<float>(c);
  // With a base of 50 the spread is 10, so between 40 and 60 passengers are asked for.
  const int n = c + engine::TruncateToInt(engine::Random::Range(-spread, spread));
  const float share =
      engine::Random::Range(0.4f * PassengersCountMultiplier, 0.8f * PassengersCountMultiplier);
  // With a multiplier of 1 and 100 aboard, 40 to 80 alight. With 2 the share can reach 1.6, and
  // the cap holds the result at 100.
  MustLeftPassengers =
      engine::TruncateToInt(std::min(static_cast<double>(share) * load, static_cast<double>(load)));

  if (!SpawnedPassengers)
    SpawnedPassengers = std::make_unique<std::vector<engine::Ref<Passenger>>>();
  SpawnedPassengers->clear();

  const double budgetSeconds = GetWorld().GetService<engine::FrameRate>().AverageFrameTime() * 1.1;
  const glm::vec3 right = Zone->Right();
  const glm::vec3 forward = Zone->Forward();
  const glm::vec3 scale = Zone->GetLossyScale();
  // Half sizes, because offsets are drawn to both sides of the zone's centre: a width of 10 gives
  // -5 to 5.
  const float hx = scale.x / 2.0f;
  const float hz = scale.z / 2.0f;
  const glm::quat base = engine::MathUtils::LookRotation(forward, kUp);
  PassengersSystem* system = FindPassengersSystem();
  if (!system && n > 0)
    engine::Log::Warning("Platform '" + GetGameObject().GetName() +
                         "' has no passengers system to take passengers from");

  // The code above runs within Populate's call, so the train is already known there; borrowing
  // from the pools waits for the end of the frame.
  co_await engine::WaitForEndOfFrame{};

  using Clock = std::chrono::steady_clock;
  auto started = Clock::now();
  for (int i = 0; i < n && system; ++i) {
    // Spread the crowd over frames: about one average frame of work each.
    if (std::chrono::duration<double>(Clock::now() - started).count() > budgetSeconds) {
      co_await engine::WaitForEndOfFrame{};
      started = Clock::now();
    }
    const float yaw = engine::Random::Range(-50.0f, 50.0f);
    const float x = engine::Random::Range(-hx, hx);
    const float z = engine::Random::Range(-hz, hz);
    const glm::vec3 position = Zone->GetPosition() + right * x + forward * z;
    const glm::quat rotation = base * engine::MathUtils::AngleAxis(yaw, kUp);
    if (Passenger* passenger = system->GetPassenger(position, rotation))
      SpawnedPassengers->emplace_back(passenger);
  }
  // Counts the passengers really lent, which can be fewer than n when a pool returns null. Slots
  // emptied by boarding still count, as the list keeps its size.
  if (ours)
    PassengersSystem::SpawnedPassengersCount +=
        static_cast<std::int32_t>(SpawnedPassengers->size());
}

void Platform::Update() {
  PlayerTrain* train = _arrivedTrain.Get();
  if (!train) return;
  const bool doorsAllow = PlatformDoorsOpen();
  const bool open = train->DoorsState == DoorState::Open;
  const bool stopped = train->IsStopped();
  if (!LastStation && SpawnedPassengers) {
    // Done before the early returns below, so that a train that moves off or closes its doors
    // withdraws the permission in the same update.
    for (const auto& entry : *SpawnedPassengers)
      if (Passenger* passenger = entry.Get()) passenger->CanBoard = doorsAllow && open && stopped;
  }
  if (!stopped) return;
  // Alighting goes on in any door state but Closed, whereas CanBoard above requires exactly Open.
  if (train->DoorsState == DoorState::Closed) return;
  train->DropPassengers(MustLeftPassengers);
  if (!IsBoarded && !LastStation && doorsAllow) TryBoardPassengers();
}

void Platform::TryBoardPassengers() {
  if (!SpawnedPassengers) return;
  PlayerTrain* train = _arrivedTrain.Get();
  if (!train) return;
  // With 50 slots and 30 free places, slots 0 to 29 are offered the train. A negative count is
  // raised to 0 before the cast, which would otherwise turn it into a huge bound.
  for (std::size_t k = 0; k < std::min(SpawnedPassengers->size(),
                                       static_cast<std::size_t>(std::max(0, train->FreePlaces())));
       ++k) {
    Passenger* passenger = (*SpawnedPassengers)[k].Get();
    if (!passenger) continue;
    passenger->Board(train);
    passenger->TakeFrom(*this, k);
  }
  // Set even if the train had no room, so that Destroy does not treat a full train that stopped as
  // one that passed the station.
  IsBoarded = true;
}

void Platform::ForgetPassenger(std::size_t slot) {
  // The list is null after Destroy, and a slot number may lie beyond a newer, shorter list.
  if (SpawnedPassengers && slot < SpawnedPassengers->size()) (*SpawnedPassengers)[slot].Reset();
}

void Platform::Destroy() {
  // A train leaving before the crowd is complete stops the spawning with it.
  if (_population.IsValid()) StopRoutine(_population);
  _population = {};
  // Tested before the train and IsBoarded are reset below, since both decide whether the stop was
  // missed.
  if (ArrivedTrain() && !LastStation && !IsBoarded)
    PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  // The doors let go of the train while it is still known.
  if (StationDoors* doors = _stationDoors.Get()) doors->SetEnabled(false);
  _arrivedTrain.Reset();
  IsBoarded = false;
  if (SpawnedPassengers) {
    // Passengers who reached a doorway have emptied their slots, so only those still waiting or
    // walking go back.
    for (const auto& entry : *SpawnedPassengers)
      if (Passenger* passenger = entry.Get()) ReturnToPool(*passenger);
  }
  SpawnedPassengers.reset();
}

}  // namespace Kovrail
