#pragma once

#include <atomic>
#include <cstdint>

namespace Kovrail {

class RoutePoint;

// The points that most recently got a new holder, numbered in the order they got it, for all
// routes of the process. A watcher of a stretch of track that found it free can later tell
// that no point of it has got a holder since without reading every mark again; only when the
// journal has moved on too far to answer does it have to read them.
//
// A point is noted after its new mark is stored, and a note is read only once it is complete,
// so whoever sees a note sees the mark it stands for. The points are compared by address and
// never read through the journal: a note may outlive its point.
class OccupancyJournal {
 public:
  // How many notes are kept.
  static constexpr std::uint64_t kCapacity = 256;

  // Called by a point whose mark has just changed to a train's id.
  static void Note(const RoutePoint& point);
  // How many notes were made so far: the start for a later NoneSince.
  static std::uint64_t Serial();
  // True when none of the points noted from `since` on (`since` as Serial returned it)
  // satisfies `watched`; then `since` moves on past them. False as well when some of those
  // notes are no longer kept, or still being made on another thread.
  template <class Watched>
  static bool NoneSince(std::uint64_t& since, Watched&& watched);

 private:
  struct Entry {
    std::atomic<std::uint64_t> number{0};  // 1 + the serial of the note held; 0 before any
    std::atomic<const RoutePoint*> point{nullptr};
  };
  static std::atomic<std::uint64_t> s_serial;
  static Entry s_entries[kCapacity];
};

template <class Watched>
bool OccupancyJournal::NoneSince(std::uint64_t& since, Watched&& watched) {
  const std::uint64_t end = s_serial.load(std::memory_order_acquire);
  if (end - since > kCapacity) return false;
  for (std::uint64_t serial = since; serial != end; ++serial) {
    Entry& entry = s_entries[serial % kCapacity];
    if (entry.number.load(std::memory_order_acquire) != serial + 1) return false;
    // Acquiring the point orders the second look at the number after it: a point stored by a
    // later note comes with that note's cleared number, so it is never taken for this one.
    const RoutePoint* point = entry.point.load(std::memory_order_acquire);
    if (entry.number.load(std::memory_order_relaxed) != serial + 1) return false;
    if (watched(point)) return false;
  }
  since = end;
  return true;
}

}  // namespace Kovrail
