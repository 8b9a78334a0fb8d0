#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class GameObject;
struct TimeState;

// Owns the frames of running routines and resumes them at their documented points.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const TimeState& time) : m_time(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const;
  // Makes room for `routines` routines running at once, in the entries and in every queue
  // and pass buffer, so that as many starting and waiting together allocate nothing. Room
  // only grows; once the entries fill up, all of it doubles together.
  void Reserve(std::size_t routines);

  // Resume points, called by the frame loop.
  void ResumeAfterFixedStep();
  void ResumeAfterUpdate();
  void ResumeAtEndOfFrame();

  // Used by the wait objects while a routine suspends.
  const TimeState& GetTime() const { return m_time; }
  std::uint64_t StartChild(std::uint64_t parentId, Routine&& child);
  bool IsFinished(std::uint64_t routineId) const;

 private:
  struct Entry {
    std::uint64_t id = 0;
    std::uint64_t parentId = 0;
    Behaviour* owner = nullptr;
    GameObject* object = nullptr;  // the owner's, asked every frame whether it is active
    std::weak_ptr<const void> ownerAlive;
    Routine::Handle handle;
    bool alive = true;     // false once finished or stopped; removed at the next compaction
    bool running = false;  // inside resume() right now
    bool stopRequested = false;
  };

  // A timed wait: the routine may resume once the clock reaches `until`.
  struct Timer {
    double until;
    std::uint64_t id;
    // The order of the std heap functions, which keep the greatest first: the earliest time.
    static bool FiresLater(const Timer& a, const Timer& b) { return a.until > b.until; }
  };
  // Routines waiting for the same resume point, by kind of wait. A routine is in the queue of
  // its current wait from the moment it suspends until a pass takes it out; stopped routines
  // leave their ids behind, which passes skip and drop.
  struct WaitQueues {
    std::vector<std::uint64_t> nextFrame;
    std::vector<std::uint64_t> condition;
    std::vector<std::uint64_t> fixedStep;
    std::vector<std::uint64_t> endOfFrame;
    std::vector<Timer> scaled;  // min-heaps on `until`
    std::vector<Timer> unscaled;
    // Waiting for another routine: until it ends, then (if it did not finish by completing,
    // which resumes its waiters at once) until the next update pass.
    std::vector<std::uint64_t> routine;
    std::vector<std::uint64_t> routineEnded;
  };

  std::uint64_t Add(Behaviour& owner, std::uint64_t parentId, Routine&& routine);
  void Resume(std::uint64_t id);
  void ResumeAt(std::size_t index);
  void Finish(std::size_t index);
  // Moves the routines waiting for `id` from the routine queue to the ended queue.
  void ReleaseWaitersOf(std::uint64_t id);
  // Resumes at once the released waiters of `id`, a routine that just completed.
  void ResumeWaitersOf(std::uint64_t id);
  bool IsWaitingFor(const Entry& entry, std::uint64_t id) const;
  std::size_t IndexOf(std::uint64_t id) const;
  bool OwnerCanRun(const Entry& entry) const;
  // Files a suspended routine under the resume point its wait needs.
  void Enqueue(std::uint64_t id, const RoutineWait& wait);
  static void PushTimer(std::vector<Timer>& heap, double until, std::uint64_t id);
  static void TakeDueTimers(std::vector<Timer>& heap, double now, std::vector<std::uint64_t>& out);
  void DropStaleTimers(std::vector<Timer>& heap);
  // A cleared buffer for a pass to gather into, and its return once the pass is done.
  std::vector<std::uint64_t> TakeSpare();
  void GiveSpare(std::vector<std::uint64_t>&& buffer);
  // Resumes the candidates that are ready, in id order; the others go back to their queues.
  template <class Ready>
  void ResumeWhere(std::vector<std::uint64_t>& candidates, Ready ready);
  void Compact();

  const TimeState& m_time;
  std::vector<Entry> m_entries;
  // The entries' ids, in the same order: lookups search these 8 bytes instead of the entries.
  std::vector<std::uint64_t> m_ids;
  std::uint64_t m_nextId = 1;
  int m_walkDepth = 0;
  WaitQueues m_queues;
  // Cleared buffers for the passes: a routine resumed by a pass may finish and start a pass
  // over its waiters, which takes a buffer of its own.
  std::vector<std::vector<std::uint64_t>> m_spares;
  std::size_t m_reserved = 0;       // routines there is room for (Reserve)
  std::size_t m_finishedCount = 0;  // entries finished but not yet swept out
  std::size_t m_staleTimers = 0;    // stopped routines' ids left in the timer heaps
};

}  // namespace engine
