#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
// Pass buffers made with the room: the frame's pass and passes over waiters inside it.
constexpr std::size_t kSparePasses = 3;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string("Routine failed: ") + error.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown exception");
  }
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle handle) {
  auto& promise = handle.promise();
  promise.wait = std::move(wait);
  const TimeState& time = promise.scheduler->GetTime();
  switch (promise.wait.kind) {
    case RoutineWaitKind::FixedStep:
      promise.wait.mark = time.fixedStepCount;
      break;
    case RoutineWaitKind::ScaledSeconds:
      promise.wait.until += time.time;
      promise.wait.mark = time.frameCount;
      break;
    case RoutineWaitKind::UnscaledSeconds:
      promise.wait.until += time.unscaledTime;
      promise.wait.mark = time.frameCount;
      break;
    default:
      promise.wait.mark = time.frameCount;
      break;
  }
}

bool RoutineAwaiter::await_ready() const noexcept {
  return scheduler == nullptr || scheduler->IsFinished(routineId);
}

void RoutineAwaiter::await_suspend(Routine::Handle handle) {
  auto& promise = handle.promise();
  promise.wait = RoutineWait{};
  promise.wait.kind = RoutineWaitKind::Routine;
  promise.wait.routineId = routineId;
}

std::uint64_t StartChildRoutine(RoutineScheduler* scheduler, std::uint64_t parentId,
                                Routine&& child) {
  return scheduler ? scheduler->StartChild(parentId, std::move(child)) : 0;
}

}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : m_entries)
    if (entry.handle) entry.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!owner.GetGameObject().IsActiveInHierarchy()) {
    Log::Warning("Routine couldn't be started because the game object '" +
                 owner.GetGameObject().GetName() + "' is inactive!");
    return {};
  }
  std::uint64_t id = Add(owner, 0, std::move(routine));
  if (id == 0) return {};
  Resume(id);
  return {id};
}

std::uint64_t RoutineScheduler::StartChild(std::uint64_t parentId, Routine&& child) {
  std::size_t parentIndex = IndexOf(parentId);
  if (parentIndex == kNotFound) return 0;
  std::uint64_t id = Add(*m_entries[parentIndex].owner, parentId, std::move(child));
  if (id != 0) Resume(id);
  return id;
}

std::uint64_t RoutineScheduler::Add(Behaviour& owner, std::uint64_t parentId, Routine&& routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  Entry entry;
  entry.id = m_nextId++;
  entry.parentId = parentId;
  entry.owner = &owner;
  entry.object = &owner.GetGameObject();
  entry.ownerAlive = owner.AliveToken();
  entry.handle = handle;
  handle.promise().scheduler = this;
  handle.promise().id = entry.id;
  ++owner.m_routineCount;
  if (m_entries.size() == m_entries.capacity())
    Reserve(std::max<std::size_t>(16, 2 * m_entries.size()));
  m_ids.push_back(entry.id);
  m_entries.push_back(std::move(entry));
  return m_entries.back().id;
}

void RoutineScheduler::Resume(std::uint64_t id) {
  std::size_t index = IndexOf(id);
  if (index != kNotFound) ResumeAt(index);
}

void RoutineScheduler::ResumeAt(std::size_t index) {
  // No sweep while the routine runs, so its entry keeps its index (the vector may grow and
  // move, but what it holds keeps its order).
  ++m_walkDepth;
  const std::uint64_t id = m_entries[index].id;
  m_entries[index].running = true;
  m_entries[index].handle.promise().wait = {};
  Routine::Handle handle = m_entries[index].handle;
  handle.resume();
  m_entries[index].running = false;
  if (!handle.done() && !m_entries[index].stopRequested) Enqueue(id, handle.promise().wait);
  if (handle.done() || m_entries[index].stopRequested) {
    std::uint64_t parentId = m_entries[index].parentId;
    bool completed = handle.done() && !m_entries[index].stopRequested;
    Finish(index);
    if (completed) {
      // The parent first: it is the one that started the routine and waits for it.
      std::size_t parent = parentId != 0 ? IndexOf(parentId) : kNotFound;
      if (parent != kNotFound && !m_entries[parent].running && IsWaitingFor(m_entries[parent], id))
        ResumeAt(parent);
      ResumeWaitersOf(id);
    }
  }
  --m_walkDepth;
  if (m_walkDepth == 0) Compact();
}

void RoutineScheduler::Finish(std::size_t index) {
  Entry& entry = m_entries[index];
  if (entry.handle && !entry.running) {
    RoutineWaitKind kind = entry.handle.promise().wait.kind;
    if (kind == RoutineWaitKind::ScaledSeconds || kind == RoutineWaitKind::UnscaledSeconds)
      ++m_staleTimers;
  }
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  entry.alive = false;
  ++m_finishedCount;
  if (!entry.ownerAlive.expired()) --entry.owner->m_routineCount;
  std::uint64_t id = entry.id;
  // A nested routine belongs to the routine that awaits it.
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].alive && m_entries[i].parentId == id) Stop({m_entries[i].id});
  ReleaseWaitersOf(id);
  if (m_walkDepth == 0) Compact();
}

bool RoutineScheduler::IsWaitingFor(const Entry& entry, std::uint64_t id) const {
  if (!entry.alive || !entry.handle) return false;
  const RoutineWait& wait = entry.handle.promise().wait;
  return wait.kind == RoutineWaitKind::Routine && wait.routineId == id;
}

void RoutineScheduler::ReleaseWaitersOf(std::uint64_t id) {
  std::vector<std::uint64_t>& waiting = m_queues.routine;
  std::size_t kept = 0;
  for (std::uint64_t waiter : waiting) {
    const std::size_t index = IndexOf(waiter);
    if (index == kNotFound) continue;  // stopped since it began to wait
    const RoutineWait& wait = m_entries[index].handle.promise().wait;
    if (wait.kind != RoutineWaitKind::Routine) continue;  // resumed since, filed elsewhere
    if (wait.routineId == id)
      m_queues.routineEnded.push_back(waiter);
    else
      waiting[kept++] = waiter;
  }
  waiting.resize(kept);
}

void RoutineScheduler::ResumeWaitersOf(std::uint64_t id) {
  std::vector<std::uint64_t> waiters = TakeSpare();
  std::vector<std::uint64_t>& ended = m_queues.routineEnded;
  std::size_t kept = 0;
  for (std::uint64_t waiter : ended) {
    const std::size_t index = IndexOf(waiter);
    if (index == kNotFound || m_entries[index].running) continue;
    const RoutineWait& wait = m_entries[index].handle.promise().wait;
    if (wait.kind != RoutineWaitKind::Routine) continue;  // resumed since, filed elsewhere
    if (wait.routineId == id)
      waiters.push_back(waiter);
    else
      ended[kept++] = waiter;
  }
  ended.resize(kept);
  if (waiters.empty()) {
    GiveSpare(std::move(waiters));
    return;
  }
  ResumeWhere(waiters, [id](const RoutineWait& wait) {
    return wait.kind == RoutineWaitKind::Routine && wait.routineId == id;
  });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  std::size_t index = IndexOf(handle.id);
  if (index == kNotFound) return;
  if (m_entries[index].running) {
    m_entries[index].stopRequested = true;  // destroyed once it suspends
    return;
  }
  Finish(index);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  // Called for every behaviour of every object that goes inactive or away; most own none.
  if (owner.m_routineCount == 0) return;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].alive && m_entries[i].owner == &owner) Stop({m_entries[i].id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.id != 0 && IndexOf(handle.id) != kNotFound;
}

bool RoutineScheduler::IsFinished(std::uint64_t routineId) const {
  return routineId == 0 || IndexOf(routineId) == kNotFound;
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                [](const Entry& entry) { return entry.alive; }));
}

std::size_t RoutineScheduler::IndexOf(std::uint64_t id) const {
  // Entries stay sorted by id: appended with growing ids, compaction keeps the order.
  auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
  if (it == m_ids.end() || *it != id) return kNotFound;
  const auto index = static_cast<std::size_t>(it - m_ids.begin());
  return m_entries[index].alive ? index : kNotFound;
}

bool RoutineScheduler::OwnerCanRun(const Entry& entry) const {
  // An object outlives its components, so the object is there while the owner is.
  return !entry.ownerAlive.expired() && entry.object->IsActiveInHierarchy();
}

void RoutineScheduler::Reserve(std::size_t routines) {
  if (routines <= m_reserved) return;
  m_reserved = routines;
  m_entries.reserve(routines);
  m_ids.reserve(routines);
  for (std::vector<std::uint64_t>* queue :
       {&m_queues.nextFrame, &m_queues.condition, &m_queues.fixedStep, &m_queues.endOfFrame,
        &m_queues.routine, &m_queues.routineEnded})
    queue->reserve(routines);
  m_queues.scaled.reserve(routines);
  m_queues.unscaled.reserve(routines);
  m_spares.reserve(kSparePasses);
  while (m_spares.size() < kSparePasses) m_spares.emplace_back();
  for (std::vector<std::uint64_t>& spare : m_spares) spare.reserve(routines);
}

std::vector<std::uint64_t> RoutineScheduler::TakeSpare() {
  if (m_spares.empty()) {
    std::vector<std::uint64_t> made;
    made.reserve(m_reserved);
    return made;
  }
  std::vector<std::uint64_t> spare = std::move(m_spares.back());
  m_spares.pop_back();
  spare.clear();
  return spare;
}

void RoutineScheduler::GiveSpare(std::vector<std::uint64_t>&& buffer) {
  buffer.clear();
  m_spares.push_back(std::move(buffer));
}

void RoutineScheduler::Enqueue(std::uint64_t id, const RoutineWait& wait) {
  switch (wait.kind) {
    case RoutineWaitKind::NextFrame:
      m_queues.nextFrame.push_back(id);
      break;
    case RoutineWaitKind::Condition:
      m_queues.condition.push_back(id);
      break;
    case RoutineWaitKind::FixedStep:
      m_queues.fixedStep.push_back(id);
      break;
    case RoutineWaitKind::EndOfFrame:
      m_queues.endOfFrame.push_back(id);
      break;
    case RoutineWaitKind::ScaledSeconds:
      PushTimer(m_queues.scaled, wait.until, id);
      break;
    case RoutineWaitKind::UnscaledSeconds:
      PushTimer(m_queues.unscaled, wait.until, id);
      break;
    case RoutineWaitKind::Routine:
      if (IsFinished(wait.routineId))
        m_queues.routineEnded.push_back(id);
      else
        m_queues.routine.push_back(id);
      break;
    default:
      break;
  }
}

void RoutineScheduler::PushTimer(std::vector<Timer>& heap, double until, std::uint64_t id) {
  // A time that is not a number is never reached (and would break the heap's order).
  if (until != until) return;
  heap.push_back(Timer{until, id});
  std::push_heap(heap.begin(), heap.end(), Timer::FiresLater);
}

void RoutineScheduler::TakeDueTimers(std::vector<Timer>& heap, double now,
                                     std::vector<std::uint64_t>& out) {
  while (!heap.empty() && now >= heap.front().until) {
    std::pop_heap(heap.begin(), heap.end(), Timer::FiresLater);
    out.push_back(heap.back().id);
    heap.pop_back();
  }
}

void RoutineScheduler::DropStaleTimers(std::vector<Timer>& heap) {
  heap.erase(std::remove_if(heap.begin(), heap.end(),
                            [this](const Timer& timer) { return IndexOf(timer.id) == kNotFound; }),
             heap.end());
  std::make_heap(heap.begin(), heap.end(), Timer::FiresLater);
}

template <class Ready>
void RoutineScheduler::ResumeWhere(std::vector<std::uint64_t>& candidates, Ready ready) {
  ++m_walkDepth;
  // Ids grow with the start order, which is the order routines resume in within a pass. A
  // routine only changes its wait while it runs, and the only routine resumed out of turn is
  // the parent of one that finished: it has a lower id, so the walk is past it already. So
  // the candidates taken at the start are all the routines this pass can resume, and the
  // ones that suspend again during it are filed for a later pass.
  if (!std::is_sorted(candidates.begin(), candidates.end()))
    std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::size_t cursor = 0;
  for (std::uint64_t id : candidates) {
    // Entries keep their indices during the walk and the candidates ascend, so each search
    // starts where the last one ended; most passes take neighbouring entries.
    for (int step = 0; step < 8 && cursor < m_ids.size() && m_ids[cursor] < id; ++step) ++cursor;
    if (cursor < m_ids.size() && m_ids[cursor] < id)
      cursor = static_cast<std::size_t>(
          std::lower_bound(m_ids.begin() + static_cast<std::ptrdiff_t>(cursor), m_ids.end(), id) -
          m_ids.begin());
    if (cursor >= m_ids.size() || m_ids[cursor] != id) continue;
    const std::size_t index = cursor;
    if (!m_entries[index].alive) continue;  // stopped since it was filed
    Entry& entry = m_entries[index];
    if (entry.running) continue;
    if (!OwnerCanRun(entry)) {
      Finish(index);
      continue;
    }
    const RoutineWait& wait = entry.handle.promise().wait;
    if (ready(wait))
      ResumeAt(index);
    else
      Enqueue(id, wait);
  }
  GiveSpare(std::move(candidates));  // its capacity serves the next pass
  --m_walkDepth;
  if (m_walkDepth == 0) Compact();
}

void RoutineScheduler::ResumeAfterFixedStep() {
  std::uint64_t step = m_time.fixedStepCount;
  std::vector<std::uint64_t> candidates = TakeSpare();
  candidates.swap(m_queues.fixedStep);
  ResumeWhere(candidates, [step](const RoutineWait& wait) {
    return wait.kind == RoutineWaitKind::FixedStep && wait.mark < step;
  });
}

void RoutineScheduler::ResumeAfterUpdate() {
  const TimeState& t = m_time;
  if (m_staleTimers > 64 && m_staleTimers * 2 > m_queues.scaled.size() + m_queues.unscaled.size()) {
    DropStaleTimers(m_queues.scaled);
    DropStaleTimers(m_queues.unscaled);
    m_staleTimers = 0;
  }
  std::vector<std::uint64_t> candidates = TakeSpare();
  candidates.swap(m_queues.nextFrame);
  // The frame's pass gathers about one id per routine at most: room for all of them keeps the
  // list from growing one by one as more routines' waits fall due together.
  if (candidates.capacity() < m_entries.capacity()) candidates.reserve(m_entries.capacity());
  candidates.insert(candidates.end(), m_queues.condition.begin(), m_queues.condition.end());
  m_queues.condition.clear();
  candidates.insert(candidates.end(), m_queues.routineEnded.begin(), m_queues.routineEnded.end());
  m_queues.routineEnded.clear();
  TakeDueTimers(m_queues.scaled, t.time, candidates);
  TakeDueTimers(m_queues.unscaled, t.unscaledTime, candidates);
  ResumeWhere(candidates, [this, &t](const RoutineWait& wait) {
    if (wait.kind == RoutineWaitKind::Routine) return IsFinished(wait.routineId);
    if (wait.mark >= t.frameCount) return false;
    switch (wait.kind) {
      case RoutineWaitKind::NextFrame:
        return true;
      case RoutineWaitKind::ScaledSeconds:
        return t.time >= wait.until;
      case RoutineWaitKind::UnscaledSeconds:
        return t.unscaledTime >= wait.until;
      case RoutineWaitKind::Condition:
        return wait.condition && wait.condition();
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeAtEndOfFrame() {
  std::vector<std::uint64_t> candidates = TakeSpare();
  candidates.swap(m_queues.endOfFrame);
  ResumeWhere(candidates,
              [](const RoutineWait& wait) { return wait.kind == RoutineWaitKind::EndOfFrame; });
}

void RoutineScheduler::Compact() {
  // Finished entries are skipped by every lookup, so they may wait; sweeping once they make
  // up a quarter keeps the cost per finished routine constant.
  if (m_finishedCount == 0 || m_finishedCount * 4 < m_entries.size()) return;
  m_finishedCount = 0;
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const Entry& entry) { return !entry.alive; }),
                  m_entries.end());
  m_ids.clear();
  for (const Entry& entry : m_entries) m_ids.push_back(entry.id);
}

}  // namespace engine
