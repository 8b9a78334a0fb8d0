#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
}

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
  entry.ownerAlive = owner.AliveToken();
  entry.handle = handle;
  handle.promise().scheduler = this;
  handle.promise().id = entry.id;
  m_entries.push_back(std::move(entry));
  return m_entries.back().id;
}

void RoutineScheduler::Resume(std::uint64_t id) {
  std::size_t index = IndexOf(id);
  if (index == kNotFound) return;
  m_entries[index].running = true;
  m_entries[index].handle.promise().wait = {};
  Routine::Handle handle = m_entries[index].handle;
  handle.resume();
  index = IndexOf(id);  // the vector may have grown while the routine ran
  m_entries[index].running = false;
  if (handle.done() || m_entries[index].stopRequested) {
    std::uint64_t parentId = m_entries[index].parentId;
    bool completed = handle.done() && !m_entries[index].stopRequested;
    Finish(index);
    if (completed && parentId != 0) {
      std::size_t parent = IndexOf(parentId);
      if (parent != kNotFound && !m_entries[parent].running &&
          m_entries[parent].handle.promise().wait.kind == RoutineWaitKind::Routine &&
          m_entries[parent].handle.promise().wait.routineId == id)
        Resume(parentId);
    }
  }
}

void RoutineScheduler::Finish(std::size_t index) {
  Entry& entry = m_entries[index];
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  entry.alive = false;
  std::uint64_t id = entry.id;
  // A nested routine belongs to the routine that awaits it.
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].alive && m_entries[i].parentId == id) Stop({m_entries[i].id});
  if (m_walkDepth == 0) Compact();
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
  auto it =
      std::lower_bound(m_entries.begin(), m_entries.end(), id,
                       [](const Entry& entry, std::uint64_t value) { return entry.id < value; });
  if (it == m_entries.end() || it->id != id || !it->alive) return kNotFound;
  return static_cast<std::size_t>(it - m_entries.begin());
}

bool RoutineScheduler::OwnerCanRun(const Entry& entry) const {
  return !entry.ownerAlive.expired() && entry.owner->GetGameObject().IsActiveInHierarchy();
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  ++m_walkDepth;
  // Walk over the routines present now; routines started during the walk wait for the next.
  std::uint64_t lastId = m_nextId;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    Entry& entry = m_entries[i];
    if (!entry.alive || entry.id >= lastId || entry.running) continue;
    if (!OwnerCanRun(entry)) {
      Finish(i);
      continue;
    }
    if (ready(entry.handle.promise().wait)) Resume(entry.id);
  }
  --m_walkDepth;
  if (m_walkDepth == 0) Compact();
}

void RoutineScheduler::ResumeAfterFixedStep() {
  std::uint64_t step = m_time.fixedStepCount;
  ResumeWhere([step](const RoutineWait& wait) {
    return wait.kind == RoutineWaitKind::FixedStep && wait.mark < step;
  });
}

void RoutineScheduler::ResumeAfterUpdate() {
  const TimeState& t = m_time;
  ResumeWhere([&t](const RoutineWait& wait) {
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
  ResumeWhere([](const RoutineWait& wait) { return wait.kind == RoutineWaitKind::EndOfFrame; });
}

void RoutineScheduler::Compact() {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const Entry& entry) { return !entry.alive; }),
                  m_entries.end());
}

}  // namespace engine
