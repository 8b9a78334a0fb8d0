#include "game/systems/DestinationSign.h"

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDestinationSign.h"
#include "game/core/IDrive.h"
#include "game/route/EndPoint.h"
#include "game/route/Route.h"
#include "game/route/StationStart.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::DestinationSign, "Kovrail.Systems.DestinationSign", void)

namespace Kovrail::Systems {

void DestinationSign::Reflect(engine::TypeBuilder<DestinationSign>&) {}

std::uint16_t DestinationSign::TerminusAhead(const Route& route, const RoutePoint& from,
                                             const glm::vec3& direction) {
  const std::size_t limit = route.Points().size();
  const RoutePoint* point = &from;
  glm::vec3 way = direction;
  std::uint16_t station = 0;
  for (std::size_t step = 0; step < limit; ++step) {
    const RoutePoint* next = route.GetNextPoint(*point, way);
    if (!next) return 0;  // the track ends without an end point
    // Each step goes on the way the one before went, so the walk follows a loop round.
    const glm::vec3 along = next->GetPosition() - point->GetPosition();
    if (glm::dot(along, along) > 1e-12f) way = along;
    point = next;
    if (const auto* entry = dynamic_cast<const StationStart*>(point)) station = entry->StationId;
    if (typeid(*point) == typeid(EndPoint)) return station;
  }
  return 0;
}

void DestinationSign::Start() {
  // A train reversed changes ends: the new driving end shows the terminus ahead of it.
  if (auto* head = GetGameObject().GetComponent<HeadWagon>())
    m_cabSubscription = head->CabineStateChanged.Subscribe([this](bool) { UpdateOwnTrain(); });
  UpdateOwnTrain();
}

void DestinationSign::UpdateOwnTrain() {
  const Wagon* wagon = GetGameObject().GetComponent<Wagon>();
  if (BaseTrain* train = wagon ? wagon->Train() : nullptr) UpdateTrain(*train);
}

void DestinationSign::OnPassedPoint(RoutePoint& point) {
  // Past the end point the train is on its way back: the signs turn round with it.
  if (typeid(point) == typeid(EndPoint)) UpdateOwnTrain();
}

void DestinationSign::UpdateTrain(BaseTrain& train) {
  const IDrive* drive = train.GetWorld().GetService<ActiveDrive>().Get();
  const Route* route = drive ? drive->DriveRoute() : nullptr;
  HeadWagon* front = train.ActiveHeadWagon.Get();
  const RoutePoint* at = front ? front->firstPoint : nullptr;
  if (!route || !at) return;
  const std::uint16_t ahead = TerminusAhead(*route, *at, front->GetTransform().Forward());
  if (ahead == 0) return;  // a line without end points: the spawner's signs stay
  // The rear end shows the other terminus, where the train would run back to.
  const std::uint16_t start = drive->StartStationId(), last = drive->LastStationId();
  const std::uint16_t behind = ahead == last ? start : last;
  for (HeadWagon* head : {front, train.LastWagon.Get()})
    if (head)
      if (auto* sign = head->GetGameObject().GetComponent<DestinationSign>())
        sign->Show(head == front ? ahead : behind);
}

void DestinationSign::Show(std::uint16_t stationId) {
  if (stationId == m_shown) return;
  m_shown = stationId;
  for (IDestinationSign* sign : Signs()) sign->SetDestination(stationId);
}

const std::vector<IDestinationSign*>& DestinationSign::Signs() {
  if (!m_signsFound) {
    GetGameObject().GetComponentsInChildren<IDestinationSign>(m_signs, true);
    m_signsFound = true;
  }
  return m_signs;
}

}  // namespace Kovrail::Systems
