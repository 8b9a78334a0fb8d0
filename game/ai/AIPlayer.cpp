#include "game/ai/AIPlayer.h"

#include <exception>
#include <typeinfo>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"
#include "game/ai/AITrainController.h"
#include "game/ai/TrackAheadWatch.h"
#include "game/ai/TrafficQueries.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/core/IStation.h"
#include "game/route/Route.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::AIPlayer, "Kovrail.AIPlayer", void)

namespace Kovrail {

namespace {

// Below this speed a train at a platform counts as standing, km/h.
constexpr float kStandingSpeed = 0.1f;
// Walks to the next stop mark are unbounded (65535 reaches the end of any line).
constexpr std::uint16_t kWholeLine = 65535;
// Task memory made per train at load: blocks in each size class up to the largest state or
// job of its queries; 16 covers the overlap measured on line 1 with ten computer trains.
constexpr std::size_t kTaskBlocksPerTrain = 16;
constexpr std::size_t kTaskBlockBytes = 256;
// Answers of occupancy queries due back in one frame, per train: one for each route point
// passed, and a train passes two in some frames.
constexpr std::size_t kAnswersPerTrainAndFrame = 2;

// The answer of a finished walk; none when the walk was dropped (the pool shutting down).
template <class T>
std::optional<T> ResultOf(const engine::Task<T>& task) {
  try {
    return task.Get();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void AIPlayer::Reflect(engine::TypeBuilder<AIPlayer>&) {}

void AIPlayer::Start() {
  parentWagon = GetComponent<HeadWagon>();
  HeadWagon* head = parentWagon.Get();
  if (!head) {
    engine::Log::Error("Can't find head wagon for AI player '" + GetGameObject().GetName() +
                       "', disabling...");
    SetEnabled(false);
    return;
  }
  _cabineSubscription =
      head->CabineStateChanged.Subscribe([this](bool newState) { OnCabineStateChanged(newState); });
  OnCabineStateChanged(head->IsEnabled());
  LookUpParts();
  // A train's route queries overlap (walks ahead, waits for a free route): their task states
  // and jobs come from memory made at load instead of filling the recycled blocks mid-drive.
  engine::TaskPool::ReserveTaskMemory(kTaskBlocksPerTrain, kTaskBlockBytes);
  engine::TaskPool::ReserveMainThreadCallbacks(kAnswersPerTrainAndFrame);
  // Made now if this is the first train: the first query of the drive then finds it there.
  _queries = &GetGameObject().GetWorld().GetService<AI::TrafficQueries>();
  if (Route* route = AI::TrackAheadWatch::DriveRoute())
    _routeMoved = route->Moved.Subscribe([this](glm::vec3 offset) {
      if (lastTarget) *lastTarget -= offset;
    });
}

void AIPlayer::OnCabineStateChanged(bool newState) {
  SetEnabled(newState);
  if (HeadWagon* head = parentWagon.Get()) head->ChangeHeadLightsState(newState);
}

void AIPlayer::Update() {
  BaseTrain* train = OwnTrain();
  if (!train || isPlacingPassengers) return;
  FaceStationPlatform(*train);
  // The speed first: the platform check asks every wagon's doors.
  if (train->Speed < kStandingSpeed && train->ExactOnStation()) StartRoutine(WaitForPassengers());
}

void AIPlayer::OnPassedPoint(RoutePoint& point) {
  // Called every frame: the parts are looked up only while one is missing.
  HeadWagon* head = parentWagon.Get();
  if (!head || !_controller) {
    LookUpParts();
    head = parentWagon.Get();
  }
  Route* route = AI::TrackAheadWatch::DriveRoute();
  if (!head || !route) return;
  const glm::vec3 direction = AI::TrackAheadWatch::TravelDirection(*head);

  // Most points are plain ones, told apart by their exact type more cheaply than by a cast.
  if (typeid(point) != typeid(RoutePoint) && dynamic_cast<StationStart*>(&point)) {
    const Station_OPV* stop = route->GetPoint<Station_OPV>(point.Id, direction, true, kWholeLine);
    if (!stop) return;
    lastTarget = stop->GetPosition();
    if (!onOccupiedZone) {
      if (AI::AITrainController* controller = _controller.Get())
        controller->SetTargetPoint(lastTarget);
    }
  }
  if (onOccupiedZone) return;

  const BaseTrain* train = head->Train();
  if (!train) return;
  // Asked on every frame the train heads for this point. An answer of "free" changes nothing,
  // so the walk is left out while every point it would examine is free of other trains; with
  // tasks run inline (headless drives) it would read those very marks at once.
  if (_trackAhead.SurelyClear(*route, point, direction, OccupiedLookAhead, true,
                              OccupiedMaxIterations, train->Id()))
    return;
  const engine::Task<bool> ask = route->AnyPointOccupiedInDistance(
      train->Id(), point, direction, OccupiedLookAhead, true, OccupiedMaxIterations);
  Queries().Track(ask);
  ask.Then([self = engine::Ref<AIPlayer>(this), pointId = point.Id](const bool& occupied) {
    AIPlayer* player = self.Get();
    if (!occupied || !player || player->onOccupiedZone) return;
    Route* current = AI::TrackAheadWatch::DriveRoute();
    if (RoutePoint* seenFrom = current ? current->GetPointById(pointId, false, false) : nullptr)
      player->StartRoutine(player->WaitForFreeRoute(seenFrom));
  });
}

engine::Routine AIPlayer::WaitForPassengers() {
  isPlacingPassengers = true;
  if (BaseTrain* train = OwnTrain()) train->ChangeDoorsState();  // open
  co_await engine::WaitForSeconds{DoorsOpenSeconds};
  if (BaseTrain* train = OwnTrain()) train->ChangeDoorsState();  // close
  co_await engine::WaitForSeconds{DoorsClosedSeconds};
  if (onOccupiedZone) {
    // Held since before the stop: pulling out now would run into the train ahead. The stop
    // is done, so once the track clears the train runs free.
    lastTarget.reset();
  } else if (AI::AITrainController* controller = _controller.Get()) {
    controller->ClearTargetPoint();
  }
  co_await engine::WaitForSeconds{PullOutSeconds};
  isPlacingPassengers = false;
}

engine::Routine AIPlayer::WaitForFreeRoute(RoutePoint* point) {
  // Two answers arriving together would otherwise take the hold itself as the stop to
  // restore.
  if (onOccupiedZone || !point) co_return;
  LookUpParts();
  HeadWagon* head = parentWagon.Get();
  Route* route = AI::TrackAheadWatch::DriveRoute();
  if (!head || !route) co_return;

  onOccupiedZone = true;
  AI::AITrainController* controller = _controller.Get();
  lastTarget = controller ? controller->TargetPoint() : std::nullopt;
  // The point stays a point of the drive's route; it is looked up again by id after every
  // wait in case the route went away meanwhile.
  const std::uint16_t pointId = point->Id;

  // A walk that the world shifted under answers in neither the old place nor the new one:
  // it is asked again.
  std::optional<glm::vec3> hold;
  std::uint32_t askedAtMove = 0;
  do {
    askedAtMove = route->MoveCount();
    const engine::Task<glm::vec3> holdAt =
        route->GetPositionAtDistanceAsync(*point, AI::TrackAheadWatch::TravelDirection(*head),
                                          HoldDistance, true, OccupiedMaxIterations);
    Queries().Track(holdAt);
    // Named, not a temporary: g++ 12 destroys a temporary awaitable's lambda twice.
    // By reference: the task lives in this frame, and the condition then needs no allocation.
    const engine::WaitUntil holdAnswered{[&holdAt] { return holdAt.IsDone(); }};
    co_await holdAnswered;
    hold = ResultOf(holdAt);
    route = AI::TrackAheadWatch::DriveRoute();
    head = parentWagon.Get();
    point = route ? route->GetPointById(pointId, false, false) : nullptr;
    if (!route || !head || !point) {
      hold.reset();  // nothing left to hold for: the wait below ends at once
      break;
    }
  } while (route->MoveCount() != askedAtMove);
  if (hold) {
    if ((controller = _controller.Get()) && !StopComesFirst(*hold))
      controller->SetTargetPoint(*hold);
  }

  for (;;) {
    route = AI::TrackAheadWatch::DriveRoute();
    head = parentWagon.Get();
    const BaseTrain* train = OwnTrain();
    point = route ? route->GetPointById(pointId, false, false) : nullptr;
    if (!point || !head || !train) break;  // nothing left to wait on
    const engine::Task<bool> ask = route->AnyPointOccupiedInDistance(
        train->Id(), *point, AI::TrackAheadWatch::TravelDirection(*head), OccupiedLookAhead, true,
        OccupiedMaxIterations);
    Queries().Track(ask);
    const engine::WaitUntil answered{[&ask] { return ask.IsDone(); }};
    co_await answered;
    if (!ResultOf(ask).value_or(false)) break;
    co_await engine::WaitForNextFrame{};
  }

  onOccupiedZone = false;
  if ((controller = _controller.Get())) controller->SetTargetPoint(TargetToRestore());
}

void AIPlayer::FaceStationPlatform(BaseTrain& train) {
  // The platform check looks at the doors on the train's door side, which only opening the
  // doors sets: without this a train would never see a platform on its other side.
  if (train.StationId() == _facedStationId) return;
  _facedStationId = train.StationId();
  IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get();
  const IStation* station = drive ? drive->FindStation(_facedStationId) : nullptr;
  if (station) train.DoorsSide = station->GetDoorsSide();
}

void AIPlayer::LookUpParts() {
  if (!parentWagon) parentWagon = GetComponent<HeadWagon>();
  if (_controller) return;
  if (BaseTrain* train = OwnTrain())
    _controller = train->GetGameObject().GetComponentInChildren<AI::AITrainController>(true);
}

AI::TrafficQueries& AIPlayer::Queries() const {
  // A route point may be met before Start has run.
  return _queries ? *_queries : GetGameObject().GetWorld().GetService<AI::TrafficQueries>();
}

BaseTrain* AIPlayer::OwnTrain() const {
  HeadWagon* head = parentWagon.Get();
  return head ? head->Train() : nullptr;
}

bool AIPlayer::StopComesFirst(const glm::vec3& hold) const {
  HeadWagon* head = parentWagon.Get();
  if (!lastTarget || !head) return false;
  const glm::vec3 at = head->GetTransform().GetPosition();
  const glm::vec3 toStop = *lastTarget - at;
  if (glm::dot(toStop, AI::TrackAheadWatch::TravelDirection(*head)) < 0.0f) return false;
  return glm::length(toStop) <= glm::distance(hold, at);
}

std::optional<glm::vec3> AIPlayer::TargetToRestore() const {
  HeadWagon* head = parentWagon.Get();
  if (!lastTarget || !head) return lastTarget;
  // A stop mark already passed (the hold lay beyond it) would leave the train creeping
  // toward a point behind it until the next station: run free instead.
  const glm::vec3 toTarget = *lastTarget - head->GetTransform().GetPosition();
  if (glm::dot(toTarget, AI::TrackAheadWatch::TravelDirection(*head)) < 0.0f) return std::nullopt;
  return lastTarget;
}

}  // namespace Kovrail
