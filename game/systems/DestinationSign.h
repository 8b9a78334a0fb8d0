#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/train/IPointReceiver.h"

namespace Kovrail {
class BaseTrain;
class IDestinationSign;
class Route;
}  // namespace Kovrail

namespace Kovrail::Systems {

// Keeps the destination signs of a train's head wagons on the route the train runs: the
// driving end shows the terminus ahead (the station whose platform holds the end point that
// the track ahead reaches first), the other end the line's other terminus. Computer trains
// run on past the end point round the turnaround loop, so the signs are found again when the
// driving end passes it, and again when the train changes ends. Signs are the
// IDestinationSign components below the head wagon.
// Only reads the route: the drive is the same with or without it.
class DestinationSign : public engine::Behaviour, public IPointReceiver {
  KOVRAIL_TYPE(DestinationSign)

  // The station id of the terminus ahead of `from` for a train travelling along `direction`
  // (world space), following the track round loops: the last station entry before the first
  // end point ahead. 0 when the walk meets no end point within the route's length.
  static std::uint16_t TerminusAhead(const Route& route, const RoutePoint& from,
                                     const glm::vec3& direction);

  void Start() override;
  void OnPassedPoint(RoutePoint& point) override;

  // Sets the signs of both head wagons of `train` from its driving end's place on the route.
  static void UpdateTrain(BaseTrain& train);
  std::uint16_t ShownDestination() const { return m_shown; }

 private:
  void UpdateOwnTrain();
  void Show(std::uint16_t stationId);
  const std::vector<IDestinationSign*>& Signs();

  engine::Subscription m_cabSubscription;
  // Found once, on the first sign change (at the start): a train's signs stay where they are.
  std::vector<IDestinationSign*> m_signs;
  bool m_signsFound = false;
  std::uint16_t m_shown = 0;  // the station id last handed to the signs; 0 before
};

}  // namespace Kovrail::Systems
