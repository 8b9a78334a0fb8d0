/*
 * Polls a question about the track ahead without blocking. Update stores a finished walk's answer,
 * then asks again from the train's present position, so an answer is read at the earliest one
 * Update after it was asked for. Ask also hands each walk to TrafficQueries, where a run faster
 * than real time can wait for it.
 */
#include "game/ai/TrackAheadWatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ai/TrafficQueries.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/route/Route.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

namespace Kovrail::AI {

void TrackAheadWatch::Update(const BaseTrain& train, float distance, std::int32_t maxIterations) {
  if (m_pending.IsValid()) {
    if (!m_pending.IsDone()) return;
    try {
      m_occupied = m_pending.Get();
      m_hasAnswer = true;
    } catch (const std::exception& error) {
      // Only a pool shutting down drops a walk; keep the last answer.
      engine::Log::Warning(std::string("Track-ahead query failed: ") + error.what());
    }
    m_pending = {};
  }
  // When Ask finds no route or leading point it returns an invalid task, so the next call skips
  // collecting and asks again.
  m_pending = Ask(train, distance, maxIterations);
}

void TrackAheadWatch::Reset() {
  // With the handle dropped, Update can no longer read an answer that was asked for the former
  // train.
  m_pending = {};
  m_hasAnswer = false;
  m_occupied = false;
}

glm::vec3 TrackAheadWatch::TravelDirection(const Wagon& wagon) {
  const glm::vec3 forward = wagon.GetTransform().Forward();
  return wagon.IsReversed() ? -forward : forward;
}

RoutePoint* TrackAheadWatch::LeadingPoint(const HeadWagon& head) {
  // On a reversed head wagon the second point leads.
  return head.IsReversed() ? head.secondPoint : head.firstPoint;
}

Route* TrackAheadWatch::DriveRoute() {
  const IDrive* drive = engine::World::Current().GetService<ActiveDrive>().Get();
  return drive ? drive->DriveRoute() : nullptr;
}

engine::Task<bool> TrackAheadWatch::Ask(const BaseTrain& train, float distance,
                                        std::int32_t maxIterations) {
  Route* route = DriveRoute();
  const HeadWagon* head = train.ActiveHeadWagon.Get();
  RoutePoint* from = head ? LeadingPoint(*head) : nullptr;
  if (!route || !from) return {};
  engine::Task<bool> ask = route->AnyPointOccupiedInDistance(
      train.Id(), *from, TravelDirection(*head), distance, true, maxIterations);
  train.GetGameObject().GetWorld().GetService<TrafficQueries>().Track(ask);
  return ask;
}

}  // namespace Kovrail::AI
