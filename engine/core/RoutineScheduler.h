#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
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
    std::weak_ptr<const void> ownerAlive;
    Routine::Handle handle;
    bool alive = true;     // false once finished or stopped; removed at the next compaction
    bool running = false;  // inside resume() right now
    bool stopRequested = false;
  };

  std::uint64_t Add(Behaviour& owner, std::uint64_t parentId, Routine&& routine);
  void Resume(std::uint64_t id);
  void Finish(std::size_t index);
  std::size_t IndexOf(std::uint64_t id) const;
  bool OwnerCanRun(const Entry& entry) const;
  template <class Ready>
  void ResumeWhere(Ready ready);
  void Compact();

  const TimeState& m_time;
  std::vector<Entry> m_entries;
  std::uint64_t m_nextId = 1;
  int m_walkDepth = 0;
};

}  // namespace engine
