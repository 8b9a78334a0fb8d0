#include "game/route/OccupancyJournal.h"

namespace Kovrail {

std::atomic<std::uint64_t> OccupancyJournal::s_serial{0};
OccupancyJournal::Entry OccupancyJournal::s_entries[OccupancyJournal::kCapacity];

void OccupancyJournal::Note(const RoutePoint& point) {
  const std::uint64_t serial = s_serial.fetch_add(1, std::memory_order_acq_rel);
  Entry& entry = s_entries[serial % kCapacity];
  // Marked as being rewritten first, so that a reader never takes the new point for the old
  // note or the old point for the new one.
  entry.number.store(0, std::memory_order_relaxed);
  entry.point.store(&point, std::memory_order_release);
  entry.number.store(serial + 1, std::memory_order_release);
}

std::uint64_t OccupancyJournal::Serial() { return s_serial.load(std::memory_order_acquire); }

}  // namespace Kovrail
