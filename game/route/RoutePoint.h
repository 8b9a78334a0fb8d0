#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "game/route/OccupancyJournal.h"

namespace Kovrail {

class IPointTrain;
class IStation;

// One point of the track centre line, linked to its two neighbours by id. Base of every
// special kind of point (station entries, spawn points, speed codes, sound zones...).
//
// Threads: the computer trains walk the route on worker threads while the main thread moves
// the points (floating origin) and marks them occupied, so the position and the occupancy
// mark are relaxed atomics. Id and links are written only while the route loads, before any
// worker can see the point, and are read-only afterwards.
class RoutePoint : public engine::Reflected {
  KOVRAIL_TYPE(RoutePoint)

  // A link that leads nowhere: this side of the point ends the line.
  static constexpr std::uint16_t None = 65535;

  RoutePoint() = default;
  RoutePoint(const RoutePoint&) = delete;
  RoutePoint& operator=(const RoutePoint&) = delete;

  // Run on every frame in which the point is the next one ahead of the leading bogie of a
  // train's enabled head wagon, and once or twice at spawn (then `train` may be null), so an
  // action must be repeatable. The plain point does nothing.
  virtual void Action(IPointTrain* train);

 protected:
  // The drive's station `stationId` for a station point's action; logs "Can't find station
  // with number {0}!" when there is none.
  static IStation* FindStation(IPointTrain& train, std::uint16_t stationId);

 public:
  // Scene coordinates, metres.
  glm::vec3 GetPosition() const {
    return {m_x.load(std::memory_order_relaxed), m_y.load(std::memory_order_relaxed),
            m_z.load(std::memory_order_relaxed)};
  }
  void SetPosition(const glm::vec3& position) {
    m_x.store(position.x, std::memory_order_relaxed);
    m_y.store(position.y, std::memory_order_relaxed);
    m_z.store(position.z, std::memory_order_relaxed);
  }

  // Id of the train whose bogie last advanced onto the point (1..255); 0 when free.
  std::uint8_t GetOccipiedId() const { return m_occipiedId.load(std::memory_order_relaxed); }
  void SetOccipiedId(std::uint8_t trainId) {
    const std::uint8_t previous = m_occipiedId.load(std::memory_order_relaxed);
    m_occipiedId.store(trainId, std::memory_order_relaxed);
    // Watchers of the track ahead need to hear only of new holders, not of releases.
    if (trainId != 0 && trainId != previous) OccupancyJournal::Note(*this);
  }

  // Equal to the point's index in the route's point list.
  std::uint16_t Id = 0;
  // Ids of the two neighbours (None when absent); which one lies ahead depends on the
  // direction of travel, not on the names.
  std::uint16_t NextPoint = 0;
  std::uint16_t PrevPoint = 0;

 private:
  std::atomic<float> m_x{0.0f};
  std::atomic<float> m_y{0.0f};
  std::atomic<float> m_z{0.0f};
  std::atomic<std::uint8_t> m_occipiedId{0};
};

// The points of a route in saved order.
using RoutePointList = std::vector<std::unique_ptr<RoutePoint>>;

}  // namespace Kovrail
